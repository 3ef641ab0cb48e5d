// The window's port box and the adapters behind it: the ports found (the
// first listing on a thread of its own, once the window shows), kept
// current by the source's watch (read on the window's thread only when its
// handle says events wait, and never waiting), the adapter in use unplugged
// and plugged back.

#include "knihovna/port_controller.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cerrno>

#include "device/scripted_port_source.h"
#include "knihovna/display_text.h"
#include "knihovna/library_texts.h"
#include "knihovna/port_box.h"
#include "knihovna/status_line.h"
#include "knihovna/transfer_controller.h"
#include "ui_library_window.h"
#include "wording/errno_text.h"
#include "wording/messages.h"

namespace pelikor::knihovna {

PortController::PortController(Ui::LibraryWindow& ui, StatusLine& status, TransferController& transfers)
    : WindowController(ui, status), transfers_(transfers) {
  connect(&transfers_, &TransferController::SessionBegun, this, &PortController::NoteConnectedPort);
  connect(&transfers_, &TransferController::LettingGo, this, [this] { port_in_use_.reset(); });
}

PortController::~PortController() {
  // The listing reads the system's own tables and never waits on a device.
  if (lister_.joinable()) lister_.join();
}

void PortController::SetUp() {
  connect(ui_->reconnectButton, &QPushButton::clicked, this, &PortController::Reconnect);
  // Listed again as the list opens: an event lost on the way (a watch that
  // cannot see everything, a full buffer) is made good there at the latest.
  connect(ui_->portEdit, &PortBox::ListOpening, this, [this] {
    if (!port_source_) return;
    if (const auto changes = RelistPorts(*port_source_, roster_)) NotePortChanges(*changes);
  });
}

void PortController::StartListing(bool port_given) {
  if (lister_.joinable()) return;
  const QString script = qEnvironmentVariable("PELIKOR_PORT_SCRIPT");
  // Off the window's thread: the system's listing walks sysfs and udev's
  // tables, which costs the window's first showing several milliseconds.
  QPointer<PortController> self(this);
  lister_ = std::thread([self, script, port_given] {
    std::unique_ptr<PortSource> source;
    int script_error = 0;
    if (!script.isEmpty()) {
      source = MakeScriptedPortSource(script.toStdString());
      if (!source) script_error = errno;
    }
    if (!source) source = MakeSystemPortSource();
    auto listed = source->List();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, script, script_error, port_given,
         source = std::make_shared<std::unique_ptr<PortSource>>(std::move(source)), listed = std::move(listed)] {
          if (!self) return;
          if (script_error != 0)
            self->ShowError(UiText(wording::msg::kPortScriptUnreadable, script, wording::ErrnoText(script_error)));
          self->Adopt(std::move(*source), listed);
          self->ChoosePort(port_given);
          self->listed_ = true;
          emit self->Listed();
        },
        Qt::QueuedConnection);
  });
}

void PortController::ChoosePort(bool port_given) {
  if (port_given) return;
  // Typed into meanwhile: what was typed stays.
  if (!ui_->portEdit->text().isEmpty()) return;
  // The port of the last run, by its stable name, wherever it is now; shown
  // as not there when it is not.
  if (!remembered_port_.isEmpty()) {
    ui_->portEdit->setText(remembered_port_);
    return;
  }
  // A first run: the first USB adapter, which is most likely the device's;
  // else the first port listed that is not the kernel's console (a connect
  // there would talk to the system's own terminal); the console only when
  // nothing else is listed. A name that is no port here is no help.
  const auto& ports = roster_.ports();
  auto first = std::find_if(ports.begin(), ports.end(),
                            [](const PortInfo& p) { return !p.by_id.empty() || !p.serial.empty(); });
  if (first == ports.end())
    first = std::find_if(ports.begin(), ports.end(), [](const PortInfo& p) { return !p.console; });
  if (first == ports.end()) first = ports.begin();
  if (first != ports.end()) {
    ui_->portEdit->setText(QString::fromStdString(first->path));
    return;
  }
  ui_->portEdit->setText(QStringLiteral("COM6"));
}

void PortController::UsePortSource(std::unique_ptr<PortSource> source) {
  if (!source) {
    port_notifier_.reset();
    port_source_.reset();
    return;
  }
  const auto listed = source->List();
  Adopt(std::move(source), listed);
}

void PortController::Adopt(std::unique_ptr<PortSource> source,
                           const Result<std::vector<PortInfo>, PortListError>& listed) {
  port_notifier_.reset();
  port_source_ = std::move(source);
  const int handle = port_source_->WatchHandle();
  if (listed)
    roster_.Reset(*listed);
  else
    ShowError(UiText(wording::msg::kPortsUnlisted, wording::ErrnoText(listed.error().system_error)));
  if (handle >= 0) {
    port_notifier_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    connect(port_notifier_.get(), &QSocketNotifier::activated, this, &PortController::TakePortEvents);
  }
  FillPortBox();
}

void PortController::FillPortBox() { ui_->portEdit->SetPorts(roster_.ports(), remembered_port_); }

void PortController::TakePortEvents() {
  if (port_source_) NotePortChanges(TakePortChanges(*port_source_, roster_));
}

void PortController::NotePortChanges(const std::vector<PortEvent>& changes) {
  for (const PortEvent& e : changes) {
    if (e.kind == PortEvent::Kind::kUnplugged) {
      if (port_in_use_ && port_in_use_->path == e.port.path) OnAdapterUnplugged(e.port);
    } else if (adapter_lost_ && SameAdapter(*adapter_lost_, e.port)) {
      OnAdapterBack(e.port);
    }
  }
  if (!changes.empty()) FillPortBox();
}

void PortController::NoteConnectedPort() {
  const QString name = ui_->portEdit->text();
  const PortInfo* listed = roster_.Find(name.toStdString());
  if (listed) {
    port_in_use_ = *listed;
  } else {
    port_in_use_ = PortInfo{};
    port_in_use_->path = name.toStdString();
  }
  adapter_lost_.reset();
  ui_->reconnectButton->hide();
  remembered_port_ = listed ? QString::fromStdString(StableName(*listed)) : name;
  SaveWindowSettings();
  FillPortBox();
}

void PortController::OnAdapterUnplugged(const PortInfo& port) {
  adapter_lost_ = port;
  const QString said = UiText(text::kAdapterUnplugged, PortBox::Label(port));
  ShowError(said);
  // A transfer finds the port gone at its next byte and ends as for any lost
  // device, its slot in progress marked; its end then says the port is
  // gone, and the unplug is the better reason.
  if (transfers_.transferring()) {
    connect(&transfers_, &TransferController::Idle, this, [this, said] {
      if (adapter_lost_ && !transfers_.connected()) ShowError(said);
    }, Qt::SingleShotConnection);
    return;
  }
  // An idle link is let go of now.
  if (transfers_.connected() && !transfers_.busy()) transfers_.ReleaseLink();
}

void PortController::OnAdapterBack(const PortInfo& port) {
  ui_->portEdit->setText(QString::fromStdString(port.path));
  adapter_lost_ = port;  // under its new path
  if (ui_->autoReconnectBox->isChecked()) {
    ShowInfo(UiText(text::kAdapterBackReconnecting, PortBox::Label(port)));
    Reconnect();
    return;
  }
  ShowInfo(UiText(text::kAdapterBack, PortBox::Label(port)));
  ui_->reconnectButton->show();
}

void PortController::Reconnect() {
  // A transfer still ending on the lost port: its end makes the window idle.
  if (transfers_.busy()) {
    connect(&transfers_, &TransferController::Idle, this, &PortController::Reconnect, Qt::SingleShotConnection);
    return;
  }
  ui_->reconnectButton->hide();
  if (transfers_.connected() || !adapter_lost_) return;
  ui_->portEdit->setText(QString::fromStdString(adapter_lost_->path));
  transfers_.ConnectDevice();
  transfers_.SayOnConnect(UiText(text::kAdapterReconnected, PortBox::Label(*adapter_lost_)));
}

}  // namespace pelikor::knihovna
