#pragma once
// Ports as a system lists them, for the tests of the port list and its users.

#include <string>

#include "device/port_list.h"

namespace pelikor::testing {

// An FTDI adapter as Linux lists it, at path.
inline PortInfo Ftdi(std::string path, std::string serial = "A50285BI") {
  PortInfo p;
  p.path = std::move(path);
  p.by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_" + serial + "-if00-port0";
  p.vendor = "FTDI";
  p.product = "FT232R USB UART";
  p.serial = std::move(serial);
  p.driver = "ftdi_sio";
  return p;
}

}  // namespace pelikor::testing
