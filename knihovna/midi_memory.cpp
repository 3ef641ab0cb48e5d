/*
 * Keeps two port names in the midi group of QSettings; load and save must agree on the keys.
 */
#include "knihovna/midi_memory.h"

#include <QSettings>
#include <QString>

namespace pelikor::knihovna {

RememberedPorts LoadMidiPorts() {
  QSettings settings;
  settings.beginGroup(QStringLiteral("midi"));
  // A key never saved gives an empty name: no port chosen.
  return {settings.value(QStringLiteral("output")).toString().toStdString(),
          settings.value(QStringLiteral("input")).toString().toStdString()};
}

void SaveMidiPorts(const RememberedPorts& ports) {
  QSettings settings;
  settings.beginGroup(QStringLiteral("midi"));
  // An empty name is stored too, replacing the earlier choice.
  settings.setValue(QStringLiteral("output"), QString::fromStdString(ports.output));
  settings.setValue(QStringLiteral("input"), QString::fromStdString(ports.input));
}

}  // namespace pelikor::knihovna
