// The yardstick for the library's start-up: the least a Qt 6 program with a
// 64-row table does to show its window. Run by startup_bench, which reads
// when it was shown (start/shown_probe.h).

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QStringList>
#include <QTableWidget>

#include "start/shown_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  auto* table = new QTableWidget(64, 5, &window);
  table->setHorizontalHeaderLabels({"Pozice", "Popis", "Data", "Význam", "Stav"});
  for (int row = 0; row < 64; ++row) {
    table->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Slot %1").arg(row)));
    table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("F0 7E 7F 09 01 F7")));
  }
  table->horizontalHeader()->setStretchLastSection(true);
  window.setCentralWidget(table);
  window.resize(1100, 680);  // the library window's own first size
  window.show();
  ReportWhenShown(window);
  return QApplication::exec();
}
