#pragma once
// A message box wide enough for its whole title, that can centre itself on
// the screen with its window frame counted.
//
// Qt sizes a message box for its text and buttons and leaves only about 50
// pixels beside the title, so a window manager that puts an icon and three
// buttons in the title bar cuts a short box's title to "…". And a window's
// frame is not known before the window manager has framed it, so a box
// placed before it is shown sits lower by half the title bar.

#include <QMargins>
#include <QMessageBox>

namespace pelikor::app {

class TitledMessageBox : public QMessageBox {
 public:
  TitledMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

  // Centres the frame on the primary screen's available area when shown.
  void setCentredOnScreen(bool centred) { centred_ = centred; }

  // The width the title bar needs: the title in bold, and five times the
  // bar's height for up to four buttons (window menu, minimise, maximise,
  // close) and the padding around them and the title (Openbox takes about
  // 110 pixels beside the title).
  [[nodiscard]] int TitleBarWidth() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // The frame as the window system knows it; before the box is framed, the
  // frame of another visible window of the application, the same window
  // manager's decoration.
  [[nodiscard]] QMargins FrameMargins() const;
  // Widens the box to TitleBarWidth() if it is narrower.
  void FitTitle();
  void Centre();

  bool centred_ = false;
  bool first_paint_ = true;
};

}  // namespace pelikor::app
