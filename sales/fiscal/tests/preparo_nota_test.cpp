// What an installation must have set up before a sale's NF-e or NFC-e is issued: the
// installation of the fiscal fixture (settings rows, tax table) with a company certificate
// lacks nothing; each item taken away is named, with where it is set, and a new database
// that has none of them gets every line in one box.
#include <gtest/gtest.h>

#include <filesystem>

#include "sales/fiscal/PreparoNota.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

// Adds the one thing the base installation lacks, a certificate, so that a complaint in a test
// comes from what that test took away.
class PreparoNota : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    c().execute("INSERT INTO tcertificadodigital (Modelo, Arquivo, Senha) VALUES ('A1', 'PFX', 'x')");
  }
  // Puts a "|" after each missing item. An empty string therefore means nothing is lacking, and an
  // expected text with a single "|" also proves that no second complaint was raised.
  std::string faltas(int modelo) {
    std::string t;
    for (const auto& f : vendas::fiscal::FaltasParaEmitir(c(), modelo, pasta_)) t += f + "|";
    return t;
  }
};

TEST_F(PreparoNota, AnInstallationSetUpLacksNothing) {
  EXPECT_EQ(faltas(55), "");
  EXPECT_EQ(faltas(65), "");
  // Drops what the set-up may have shown, so the empty list below speaks for ProntoParaEmitir
  // alone: when all is ready it returns true and opens no box.
  s_.clear();
  EXPECT_TRUE(vendas::fiscal::ProntoParaEmitir(c(), 65, pasta_));
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(PreparoNota, EachMissingItemIsNamedWithWhereItIsSet) {
  // The model matters as much as the statement: the CSC and its id are asked for model 65, and
  // clearing both leaves model 55 without complaint. An A3 certificate without a serial number
  // counts as no certificate at all.
  struct Caso {
    const char* nome;
    const char* sql;
    int modelo;
    const char* falta;
  } casos[] = {
      {"no certificate", "DELETE FROM tcertificadodigital", 55,
       "O certificado digital da empresa não foi indicado (Utilitarios > Dados da sua Empresa > Novo).|"},
      {"an A3 without its serial", "UPDATE tcertificadodigital SET Modelo = 'A3', NumeroSerie = ''", 65,
       "O certificado digital da empresa não foi indicado (Utilitarios > Dados da sua Empresa > Novo).|"},
      {"no environment", "UPDATE tnfce SET Ambiente = NULL", 65,
       "O ambiente da NFC-e (homologação ou produção) não foi escolhido (Utilitarios > Configuração Gerais > "
       "Configuração Fiscal).|"},
      {"no last number", "UPDATE tnfe SET Numero = NULL", 55,
       "O número da última NF-e emitida não foi informado (0 quando nenhuma foi emitida) (Utilitarios > "
       "Configuração Gerais > Configuração Fiscal).|"},
      {"no CSC id", "UPDATE tnfce SET IdCSC = ''", 65,
       "O Id CSC da NFC-e, fornecido pela Secretaria da Fazenda, não foi informado (Utilitarios > Configuração "
       "Gerais > Configuração Fiscal).|"},
      {"no CSC", "UPDATE tnfce SET CSC = NULL", 65,
       "O CSC (código de segurança do contribuinte) da NFC-e, fornecido pela Secretaria da Fazenda, não foi "
       "informado (Utilitarios > Configuração Gerais > Configuração Fiscal).|"},
      {"the NF-e needs no CSC", "UPDATE tnfce SET CSC = NULL, IdCSC = NULL", 55, ""},
      {"no settings row", "DELETE FROM tnfe", 55,
       "A configuração da NF-e não existe: informe o ambiente e o número da última NF-e emitida (Utilitarios > "
       "Configuração Gerais > Configuração Fiscal).|"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // Left without a commit, so the change is undone when t goes out of scope at the end of the
    // turn. Otherwise the certificate deleted by the first case would add its line to the later
    // ones.
    db::Transaction t(c());
    c().execute(k.sql);
    EXPECT_EQ(faltas(k.modelo), k.falta);
  }
}

TEST_F(PreparoNota, ANewDatabaseIsToldEverythingInOneBox) {
  c().execute("DELETE FROM tcertificadodigital");
  // The environment stays filled, so it is not among the items looked for below; the last number,
  // the CSC id and the CSC are taken away.
  c().execute("UPDATE tnfce SET Ambiente = 'HOMOLOGACAO', Numero = NULL, IdCSC = NULL, CSC = NULL");
  std::filesystem::remove(pasta_ / "TabelaIBPTaxSP26.1.A.csv");
  s_.clear();
  EXPECT_FALSE(vendas::fiscal::ProntoParaEmitir(c(), 65, pasta_));
  // Five things are missing, yet one box is expected. The assertion is fatal because the text is
  // read from that box next.
  ASSERT_EQ(s_.boxes().size(), 1u);
  const std::string texto = s_.lastText();
  // A result of 0 means the text begins with this sentence.
  EXPECT_EQ(texto.rfind("Antes de emitir a NFC-e é preciso configurar:", 0), 0u) << texto;
  for (const char* item : {"certificado digital", "número da última NFC-e", "Id CSC", "O CSC",
                           "tabela de tributos aproximados"})
    EXPECT_NE(texto.find(item), std::string::npos) << item << "\n" << texto;
  // The box gives the full path, so the user knows which file goes into which folder.
  EXPECT_NE(texto.find((pasta_ / "TabelaIBPTaxSP26.1.A.csv").string()), std::string::npos) << texto;
}

}  // namespace
