#pragma once
// The one-slot window's tests on a connected device. Apart from
// sim_fixture.h so that tests of the other programs need not link the
// window's flows.

#include "flows/connect_flow.h"
#include "tests/support/sim_fixture.h"

namespace pelikor::testing {

// A connected device: the probe answered, the record and the boxes' log cleared.
template <typename Ui>
class ConnectedSimTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ui.boxes[Box::kPort] = device->Path();
    ASSERT_EQ(ConnectDevice(link, ui), ConnectResult::kConnected);
    device->ClearRecord();
    ui.events.clear();
  }
  Ui ui;
};

}  // namespace pelikor::testing
