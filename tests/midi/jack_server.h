#pragma once
// GoogleTest's fixture that runs each test against a JACK server of its own
// (tests/support/jack_server.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/jack_server.h"

namespace pelikor::midi::testing {

class JackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server = JackServer::Start(error);
    ASSERT_TRUE(server) << error;
  }
  std::unique_ptr<JackServer> server;
};

}  // namespace pelikor::midi::testing
