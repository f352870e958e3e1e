// The fiscal configuration over the five rows an installation has: what a save writes
// (sealed secrets, NULL for empty fields, the last numbers written only when the user
// changed them), one transaction for all five, a row gone meanwhile, the security presets
// without any protocol below TLS 1.2, the logo size and the accountant's checks.
#include <filesystem>
#include <fstream>

#include "fiscalscreens/ConfiguracaoFiscal.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using namespace configfiscal;

// Each test starts with one row in each of five tables. The tests read them with LeConfiguracao,
// change a copy, and pass both copy and original to GravaConfiguracao, which compares the two to
// tell which of the last numbers the user changed.
class Configuracoes : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // The rows the schema upgrade creates.
    c().execute("INSERT INTO tnfse (Descricao) VALUES ('Configurações Fiscais')");
    // Ambiente is left out and so stays NULL, which the failing-save test uses as its sign that
    // nothing was written.
    c().execute("INSERT INTO tnfe (SSLLib, SSLCryptLib, SSLHttpLib, SSLXmlSignLib, SSLType) VALUES ('libWinCrypt', "
                "'cryWinCrypt', 'httpWinHttp', 'xsLibXml2', 'LT_TLSv1_2')");
    c().execute("INSERT INTO tnfce (Ambiente) VALUES ('HOMOLOGACAO')");
    c().execute("INSERT INTO tcontador () VALUES ()");
    c().execute("INSERT INTO tmdfe (Ambiente, Emissao) VALUES (NULL, NULL)");
    // The key is read back rather than assumed, because LeConfiguracao looks the configuration up
    // by it.
    controle_ = std::stoll(campo("SELECT Controle FROM tnfse"));
  }
  std::int64_t controle_ = 0;
};

TEST_F(Configuracoes, SaveWritesTheFiveRowsAndSealsTheSecrets) {
  // The state as read stays const: it is the reference for the save, while the edits go to the
  // copy.
  const auto lida = LeConfiguracao(c(), controle_);
  auto nova = lida;
  nova.nfse["CNAE"] = "620150100";
  nova.nfse["Aliquota"] = "5.00";
  nova.nfse["WebUser"] = "LOJA";
  nova.nfse["WebSenha"] = "senha da prefeitura";
  nova.nfse["Pasta"] = std::nullopt;  // an emptied field
  nova.nfse["ConsultaLoteAposEnvioTempo"] = "3";
  nova.nfe["Ambiente"] = "PRODUCAO";
  // The padding is dropped on the way to the table: 000000123 is stored as 123.
  nova.nfe["Numero"] = "000000123";  // as the field shows it
  nova.nfce["IdCSC"] = "000001";
  nova.nfce["CSC"] = "CODIGO-DE-SEGURANCA";
  nova.mdfe["Emissao"] = "1";
  nova.contador["CpfCnpj"] = "11222333000181";
  nova.contador["Email"] = "contador@example.com";
  // The explicit length covers four binary bytes, a space and four letters, 9 in all, the figure
  // LENGTH(Logotipo) must give below. Bytes above 0x7F show that the column keeps binary data
  // unaltered.
  nova.logotipo = std::string("\xFF\xD8\xFF\xE0 jpeg", 9);
  GravaConfiguracao(c(), nova, lida);

  // CONCAT gives NULL as soon as one argument is NULL, so the emptied Pasta needs its IFNULL for
  // the rest to be compared.
  EXPECT_EQ(campo("SELECT CONCAT(CNAE, '|', Aliquota, '|', WebUser, '|', IFNULL(Pasta, 'NULL'), '|', "
                  "ConsultaLoteAposEnvioTempo, '|', LENGTH(Logotipo)) FROM tnfse"),
            "620150100|5.00|LOJA|NULL|3|9");
  // SSLType was not edited and must come through the save with the value of the inserted row.
  EXPECT_EQ(campo("SELECT CONCAT(Ambiente, '|', Numero, '|', SSLType) FROM tnfe"), "PRODUCAO|123|LT_TLSv1_2");
  EXPECT_EQ(campo("SELECT Emissao FROM tmdfe"), "1");
  EXPECT_EQ(campo("SELECT CONCAT(CpfCnpj, '|', Email, '|', IFNULL(Email2, 'NULL')) FROM tcontador"),
            "11222333000181|contador@example.com|NULL");
  // The secrets are not in the tables in clear, and read back as typed.
  for (const auto& [sql, claro] : {std::pair{"SELECT WebSenha FROM tnfse", "senha da prefeitura"},
                                   std::pair{"SELECT CSC FROM tnfce", "CODIGO-DE-SEGURANCA"}}) {
    const std::string guardado = campo(sql);
    EXPECT_TRUE(secrets::isSealed(guardado)) << sql;
    // The seal mark alone would not prove much, so the typed text must not occur anywhere inside
    // the stored value either.
    EXPECT_EQ(guardado.find(claro), std::string::npos) << sql;
  }
  // A fresh read takes the secrets from the tables again, so this covers sealing and unsealing
  // together.
  const auto relida = LeConfiguracao(c(), controle_);
  EXPECT_EQ(relida.nfse.at("WebSenha"), "senha da prefeitura");
  EXPECT_EQ(relida.nfce.at("CSC"), "CODIGO-DE-SEGURANCA");
  EXPECT_EQ(relida.logotipo, nova.logotipo);
}

TEST_F(Configuracoes, ASecretStoredInClearIsReadAndSealedAtTheNextSave) {
  // Writing straight to the tables bypasses the sealing in GravaConfiguracao.
  c().execute("UPDATE tnfse SET WebSenha = 'antiga'");
  c().execute("UPDATE tnfce SET CSC = 'CSCANTIGO'");
  const auto lida = LeConfiguracao(c(), controle_);
  EXPECT_EQ(lida.nfse.at("WebSenha"), "antiga");
  EXPECT_EQ(lida.nfce.at("CSC"), "CSCANTIGO");
  // The same object serves as new and old state. Nothing differs, yet the secrets must be sealed,
  // so they cannot be skipped as unchanged the way the last numbers are.
  GravaConfiguracao(c(), lida, lida);
  EXPECT_TRUE(secrets::isSealed(campo("SELECT WebSenha FROM tnfse")));
  EXPECT_EQ(LeConfiguracao(c(), controle_).nfse.at("WebSenha"), "antiga");
  // An emptied code is stored as an empty text.
  auto nova = lida;
  nova.nfce["CSC"] = "";
  GravaConfiguracao(c(), nova, lida);
  // The brackets tell an empty text from NULL, for which CONCAT would give NULL, and also show
  // that an empty code is not sealed.
  EXPECT_EQ(campo("SELECT CONCAT('[', CSC, ']') FROM tnfce"), "[]");
}

TEST_F(Configuracoes, LastNumbersShownUnchangedDoNotGoBackOverLaterIssues) {
  c().execute("UPDATE tnfe SET Numero = 10");
  c().execute("UPDATE tnfce SET Numero = 20");
  c().execute("UPDATE tmdfe SET Numero = 30");
  c().execute("UPDATE tnfse SET NumLote = '5', NumRPS = '7'");
  // This snapshot keeps 10, 20, 30 and 5/7 while the tables move on by one below.
  const auto lida = LeConfiguracao(c(), controle_);
  // Meanwhile the counters issue further documents.
  c().execute("UPDATE tnfe SET Numero = 11");
  c().execute("UPDATE tnfce SET Numero = 21");
  c().execute("UPDATE tmdfe SET Numero = 31");
  c().execute("UPDATE tnfse SET NumLote = '6', NumRPS = '8'");
  auto nova = lida;
  nova.nfse["CNAE"] = "123";
  // The comparison is by value: 000000010 must count as equal to the 10 that was read, or the save
  // would put 10 back over 11 and that number would be issued twice.
  nova.nfe["Numero"] = "000000010";  // shown padded, not changed
  nova.nfce["Numero"] = "000000020";
  GravaConfiguracao(c(), nova, lida);
  // CNAE is written while NumLote and NumRPS of the same row stay at 6 and 8, so the decision is
  // made for each column, not for the row.
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '|', NumRPS, '|', CNAE) FROM tnfse"), "6|8|123");
  // The three tables hold one row each, so the join without a condition gives exactly one row.
  EXPECT_EQ(campo("SELECT CONCAT(a.Numero, '|', b.Numero, '|', m.Numero) FROM tnfe a, tnfce b, tmdfe m"), "11|21|31");

  // A number the user typed is written; an emptied batch number becomes NULL.
  nova.nfe["Numero"] = "000000500";
  nova.nfse["NumLote"] = std::nullopt;
  // The old state still says 10, so 500 counts as typed and is written, whatever the table holds
  // by now.
  GravaConfiguracao(c(), nova, lida);
  EXPECT_EQ(campo("SELECT Numero FROM tnfe"), "500");
  EXPECT_EQ(campo("SELECT IFNULL(NumLote, 'NULL') FROM tnfse"), "NULL");
}

TEST_F(Configuracoes, AFailingRowWritesNoneOfTheFive) {
  const auto lida = LeConfiguracao(c(), controle_);
  auto nova = lida;
  nova.nfse["CNAE"] = "999";
  nova.nfe["Ambiente"] = "PRODUCAO";
  nova.contador["Email"] = "a@b.com";
  // This value must make its UPDATE fail. The test depends on the database rejecting text that is
  // too long instead of cutting it.
  nova.mdfe["Emissao"] = "too long for char(1)";
  EXPECT_ANY_THROW(GravaConfiguracao(c(), nova, lida));
  // These three edits were valid, so finding one of them stored would mean its row was written
  // outside the common transaction.
  EXPECT_EQ(campo("SELECT IFNULL(CNAE, 'NULL') FROM tnfse"), "NULL");
  EXPECT_EQ(campo("SELECT IFNULL(Ambiente, 'NULL') FROM tnfe"), "NULL");
  EXPECT_EQ(campo("SELECT IFNULL(Email, 'NULL') FROM tcontador"), "NULL");
}

TEST_F(Configuracoes, ARowGoneMeanwhileIsReportedNotWritten) {
  const auto lida = LeConfiguracao(c(), controle_);
  c().execute("DELETE FROM tnfse");
  // An UPDATE that matches no row is no error in SQL, so the save has to notice the missing row
  // itself.
  EXPECT_THROW(GravaConfiguracao(c(), lida, lida), ConfiguracaoAusente);
  EXPECT_THROW(LeConfiguracao(c(), controle_), ConfiguracaoAusente);
}

TEST(ConfiguracaoSeguranca, PresetsAndTheProtocolListOfferNothingBelowTls12) {
  using A = std::array<std::string, 4>;
  // The array holds the crypt, HTTP and XML signing libraries and then the protocol. The first
  // argument is true for the service invoice.
  EXPECT_EQ(PresetSSL(false, "libWinCrypt"), (A{"cryWinCrypt", "httpWinHttp", "xsLibXml2", "LT_TLSv1_2"}));
  EXPECT_EQ(PresetSSL(true, "libOpenSSL"), (A{"cryOpenSSL", "httpOpenSSL", "xsLibXml2", "LT_TLSv1_2"}));
  // A library without a preset gives an empty result, which the loop below skips.
  EXPECT_FALSE(PresetSSL(true, "libCustom"));
  EXPECT_FALSE(PresetSSL(false, "libNone"));
  EXPECT_FALSE(PresetSSL(false, "libCapicomSoap"));
  const auto& oferecidos = ListaSSLType();
  for (bool nfse : {true, false})
    for (const auto& lib : ListaSSLLib()) {
      if (const auto p = PresetSSL(nfse, lib)) {
        // Index 3 is the protocol. A preset naming one that is absent from the list could not be
        // shown as a choice.
        EXPECT_NE(std::find(oferecidos.begin(), oferecidos.end(), (*p)[3]), oferecidos.end()) << lib;
      }
    }
  for (const char* velho : {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_SSHv2", ""}) {
    EXPECT_EQ(std::find(oferecidos.begin(), oferecidos.end(), velho), oferecidos.end()) << velho;
    // A stored value that is no longer offered, the empty one included, is replaced by TLS 1.2,
    // while TLS 1.3 is kept.
    EXPECT_EQ(SSLTypeOferecido(velho), "LT_TLSv1_2") << velho;
  }
  EXPECT_EQ(SSLTypeOferecido("LT_TLSv1_3"), "LT_TLSv1_3");
}

TEST(ConfiguracaoCampos, LogoSizeAccountantDocumentAndNumbers) {
  // The limit is inclusive: 64000 bytes pass and 64001 do not.
  EXPECT_TRUE(LogotipoAceito(64000));
  EXPECT_FALSE(LogotipoAceito(64001));
  struct Caso {
    const char* texto;
    const char* mensagem;
  };
  // The digit count picks the check once punctuation is ignored: 11 digits are a CPF, 14 a CNPJ,
  // and 12 fit neither. For 111444777 the check digits are 35, so an ending of 36 fails. Empty
  // text is accepted.
  const Caso casos[] = {{"", ""},
                        {"111.444.777-35", ""},
                        {"11144477736", "CPF inválido, tente novamente."},
                        {"11.222.333/0001-81", ""},
                        {"11222333000182", "CNPJ inválido, tente novamente."},
                        {"111444777351", "CPF ou CNPJ inválido, tente novamente."}};
  for (const auto& k : casos) EXPECT_EQ(ChecaCpfCnpj(k.texto), k.mensagem) << k.texto;
  // Numbers are padded to nine digits, an empty one stays empty, and a ten-digit one is not cut.
  EXPECT_EQ(NumeroMostrado("123"), "000000123");
  EXPECT_EQ(NumeroMostrado(""), "");
  EXPECT_EQ(NumeroMostrado("1234567890"), "1234567890");
  EXPECT_EQ(CpfCnpjMostrado("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(CpfCnpjMostrado("11144477735"), "111.444.777-35");
  // A document with wrong check digits is shown as empty instead of being formatted.
  EXPECT_EQ(CpfCnpjMostrado("11144477736"), "");
}

TEST(ConfiguracaoLogotipo, TheFileFollowsTheImage) {
  testing_support::TempDir pasta;
  const auto arquivo = pasta.path() / "NFS-e" / "logoprefeitura.jpg";
  // The temporary folder starts empty, so the call has to create the NFS-e subfolder itself.
  GravaArquivoLogotipo(pasta.path(), std::string(64000, 'x'));
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(std::filesystem::file_size(arquivo), 64000u);
  // Having no image removes the file, so that a deleted logo does not live on in the folder.
  GravaArquivoLogotipo(pasta.path(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(arquivo));
}

}  // namespace
