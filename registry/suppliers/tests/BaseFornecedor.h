#pragma once
// A database with the tables a real installation has for the supplier and carrier
// registries (with the purchases and complementary notes that name a supplier), the company's CNPJ, a logged-in administrator, and a sample NF-e writer.
#include <gtest/gtest.h>

#include <string>

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class BaseFornecedor : public ::testing::Test {
 protected:
  static constexpr const char* kCnpjEmpresa = "11444777000161";
  void SetUp() override;
  void TearDown() override { PapelLogado = 0; UsuarioLogado = 0; }
  db::Connection& c() { return db_.conn(); }
  std::int64_t conta(const std::string& sql) { return c().query(sql)[0].at(0).asInt(); }

  // An authorised NF-e (nfeProc) from issuer `tagDoc` (CNPJ or CPF) `doc` to `dest`.
  struct Nota {
    std::string tagDoc = "CNPJ", doc = "11222333000181", dest = kCnpjEmpresa, fone = "11999998888",
                nro = "SEM NUMERO", cep = "1310100", ie = "110042490114", cMun = "3550308", bairro = "BELA VISTA",
                municipio = "SAO PAULO";
  };
  static std::string xmlNota(const Nota& n);
  // Writes `xml` to a file of the test's temporary folder and answers its path.
  std::string grava(const std::string& xml);

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};
