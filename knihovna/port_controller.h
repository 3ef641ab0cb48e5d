#pragma once
// The library window's port box and the adapters behind it: the ports
// found, kept current by the source's watch, the port of the last run (by
// its stable name), the adapter in use unplugged (said at once) and plugged
// back (offered again, or connected by itself with Připojovat znovu ticked).

#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

#include "device/port_list.h"
#include "knihovna/window_controller.h"

namespace pelikor::knihovna {

class TransferController;

class PortController : public WindowController {
  Q_OBJECT

 public:
  PortController(Ui::LibraryWindow& ui, StatusLine& status, TransferController& transfers);
  ~PortController() override;

  // Wires the port box, once the form is made; lists nothing yet.
  void SetUp();
  // Lists the ports on a thread of its own, then follows them (Listed once
  // they are in the box). port_given: the port box holds a port given at
  // start; else it is given the port of the last run, or on a first run the
  // first USB adapter.
  void StartListing(bool port_given);
  // The first listing is in the port box.
  [[nodiscard]] bool listed() const { return listed_; }
  // Where the port box's list comes from: the system's ports, or the script
  // PELIKOR_PORT_SCRIPT names (device/scripted_port_source.h), unless set.
  // Lists the ports now and follows their coming and going.
  void UsePortSource(std::unique_ptr<PortSource> source);
  [[nodiscard]] const PortRoster& roster() const { return roster_; }

  // The port connected last, by its stable name, kept in the settings.
  [[nodiscard]] const QString& rememberedPort() const { return remembered_port_; }
  void SetRememberedPort(const QString& port) { remembered_port_ = port; }

 signals:
  // A port was connected and is remembered: the settings are to be saved.
  void PortRemembered();
  // The first listing is in the port box.
  void Listed();

 private:
  void SaveWindowSettings() { emit PortRemembered(); }

  // The source, listed, as the window's own: its watch followed from now on.
  void Adopt(std::unique_ptr<PortSource> source, const Result<std::vector<PortInfo>, PortListError>& listed);
  void ChoosePort(bool port_given);
  void TakePortEvents();
  void NotePortChanges(const std::vector<PortEvent>& changes);
  void FillPortBox();
  void NoteConnectedPort();
  void OnAdapterUnplugged(const PortInfo& port);
  void OnAdapterBack(const PortInfo& port);
  void Reconnect();

  TransferController& transfers_;

  std::unique_ptr<PortSource> port_source_;
  PortRoster roster_;
  std::unique_ptr<QSocketNotifier> port_notifier_;
  std::optional<PortInfo> port_in_use_;    // connected last, until another is chosen
  std::optional<PortInfo> adapter_lost_;   // unplugged while in use, awaited back
  QString remembered_port_;                // by its stable name
  bool listed_ = false;
  std::thread lister_;                     // the first listing; joined at the end
};

}  // namespace pelikor::knihovna
