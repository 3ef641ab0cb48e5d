#pragma once
// The library window's port box: an editable list of the ports found, each
// shown with what it is ("/dev/ttyUSB0 – FTDI FT232R USB UART (A50285BI)"),
// where any other name (COM7, a path) may still be typed. It keeps the text
// interface of the line edit it replaced.

#include <QComboBox>

#include <vector>

#include "device/port_list.h"

namespace pelikor::knihovna {

class PortBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PortBox(QWidget* parent = nullptr);

  // The name to open: the path of the listed port chosen (or whose label
  // was left as shown), else what was typed, trimmed.
  [[nodiscard]] QString text() const;
  // Chooses the listed port with that path or by-id name, else shows name as typed.
  void setText(const QString& name);

  // Lists ports, keeping what was chosen or typed; absent, when not empty
  // and not among them, is listed too, marked as not there.
  void SetPorts(const std::vector<PortInfo>& ports, const QString& absent = {});
  // The label of a listed port, as the box shows it: its texts escaped.
  [[nodiscard]] static QString Label(const PortInfo& port);

  // Emits ListOpening, then opens the list.
  void showPopup() override;

 signals:
  // The list is about to open: the time to bring it up to date.
  void ListOpening();

 private:
  [[nodiscard]] int IndexNaming(const QString& name) const;
};

}  // namespace pelikor::knihovna
