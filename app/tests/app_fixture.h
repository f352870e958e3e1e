#pragma once
// What the start-up tests share: a program folder, a work folder and an installation key
// of their own, a scripted message service, a company database and a server account
// with a password on the private test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/ConfigIni.h"
#include "app/DmBase.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class AppFixture : public ::testing::Test {
 protected:
  AppFixture();
  ~AppFixture() override;

  std::filesystem::path ini() const;
  // A branch on the test server reached with the test account.
  app::FilialIni filialOnline(const std::string& nome, const std::string& banco) const;
  // A branch whose server refuses its port.
  app::FilialIni filialOffline(const std::string& nome) const;
  void gravaIni(const std::vector<app::FilialIni>& filiais);
  bool boxStartsWith(const std::string& begin) const;

  testing_support::TempDir dir;
  ui::ScriptedService ui;
  ui::ScopedService installed{ui};
  testing_support::TestDatabase banco;
  std::string usuario;
  const std::string senha = "S3nha-Loja";
  std::string porta;
  std::string portaFechada;
  TDm_Base dm;
};
