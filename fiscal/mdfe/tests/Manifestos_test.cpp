/*
 * Drives the manifest component from generation to validation, loading, saving and the QR code.
 * Each test that needs the component makes its own AmbienteMDFe, so no manifest passes from one
 * test to another. Novo supplies a filled manifest; a test alters it through MDFe() and then
 * generates or signs it before looking at the outcome. Refusals are checked either by the returned
 * flag and error text or by the exception thrown.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/tests/AmbienteMDFe.h"
#include "fiscal/util/Criptografia.h"

namespace fiscal_teste {
namespace {

using namespace fiscal::mdfe;

TEST(Manifestos, RegrasDeNegocioNaOrdemDoTexto) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  m.GerarXML();
  EXPECT_TRUE(m.ValidarRegrasdeNegocios()) << m.ErroRegrasdeNegocios();
  // Both fields change after GerarXML and the XML is not generated again, so the rules have to
  // read the object's current fields. The municipality now begins with 43 while cUF is still 35.
  m.MDFe().Ide.tpAmb = fiscal::taProducao;
  m.MDFe().emit.enderEmit.cMun = 4314902;
  EXPECT_FALSE(m.ValidarRegrasdeNegocios());
  const std::string& e = m.ErroRegrasdeNegocios();
  // rfind with position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(e.rfind("Erro(s) nas Regras de negócios do Manifesto: 123\r\n", 0), 0u) << e;
  const auto p252 = e.find("252-Rejeição");
  const auto p226 = e.find("226-Rejeição");
  ASSERT_NE(p252, std::string::npos);
  ASSERT_NE(p226, std::string::npos);
  // Errors follow the order in which the rules run, not their numbers: 252 comes before 226.
  EXPECT_LT(p252, p226);

  auto& antigo = a.Novo(124);
  antigo.MDFe().Ide.dhEmi = teste::DH(2011, 5, 1);
  // Generated after the date change so that the key, which holds year and month, follows the new
  // date. Only the late-date rule 666 should then appear, without 227.
  antigo.GerarXML();
  EXPECT_FALSE(antigo.ValidarRegrasdeNegocios());
  EXPECT_NE(antigo.ErroRegrasdeNegocios().find("666-Rejeição"), std::string::npos);
  EXPECT_EQ(antigo.ErroRegrasdeNegocios().find("227-Rejeição"), std::string::npos);
}

TEST(Manifestos, DoisManifestosSaoRecusadosNoEnvio) {
  AmbienteMDFe a;
  a.Novo(1);
  a.Novo(2);
  EXPECT_THROW(a.mdfe.Enviar("1", true), fiscal::ERUDaDFeException);
  // No recorded request shows that the refusal happens before anything is sent.
  EXPECT_EQ(a.svrs.Pedidos().size(), 0u);
}

TEST(Manifestos, CarregarContaOsManifestosEGravarUmArquivoPorManifesto) {
  AmbienteMDFe a;
  auto& m1 = a.Novo(1);
  auto& m2 = a.Novo(2);
  // Each text has its own XML declaration, so the joined string is not one well-formed document
  // and the loader must split it.
  const std::string texto = m1.GerarXML() + "\n" + m2.GerarXML();
  AmbienteMDFe b;
  EXPECT_EQ(b.mdfe.Manifestos.LoadFromString(texto), 2);
  EXPECT_EQ(b.mdfe.Manifestos[1].MDFe().Ide.nMDF, 2);
  const auto pasta = b.inst.dir / "saida";
  // Only the folder of this path is used: two files ending in -mdfe.xml appear there and tudo.xml
  // itself does not.
  EXPECT_TRUE(b.mdfe.Manifestos.GravarXML((pasta / "tudo.xml").string()));
  EXPECT_EQ(b.Arquivos(pasta, "-mdfe.xml").size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(pasta / "tudo.xml"));
}

// Files saved by editors that write a UTF-8 byte-order mark: the manifest opens from its
// file (with and without the declaration), and so does an event answer read from a file.
TEST(Manifestos, ArquivosComMarcaDeOrdemAbrem) {
  const std::string bom = "\xEF\xBB\xBF";
  AmbienteMDFe a;
  const std::string xml = a.Novo(7).GerarXML();
  // The 2 skips the "?>" itself, leaving the text from the character after the declaration.
  const std::string semDeclaracao = xml.substr(xml.find("?>") + 2);
  for (const std::string& texto : {bom + xml, bom + semDeclaracao}) {
    const auto arquivo = a.inst.dir / "com-bom-mdfe.xml";
    testing_support::writeFile(arquivo, texto);
    // A fresh component for each pass, so the count of 1 cannot include the manifest loaded
    // before.
    AmbienteMDFe b;
    ASSERT_EQ(b.mdfe.Manifestos.LoadFromFile(arquivo.string()), 1) << texto.substr(0, 60);
    EXPECT_EQ(b.mdfe.Manifestos[0].MDFe().Ide.nMDF, 7);
    // Holds for both inputs: the mark is gone, and the text that came without a declaration has
    // received one.
    EXPECT_EQ(b.mdfe.Manifestos[0].XMLOriginal().rfind("<?xml", 0), 0u);
  }

  const std::string resposta =
      "<retEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><infEvento Id=\"ID935260000000009\">"
      "<tpAmb>2</tpAmb><verAplic>SVRS-1</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
      "<xMotivo>Evento registrado e vinculado a MDF-e</xMotivo><chMDFe>" + teste::Chave(58, 5) + "</chMDFe>"
      "<tpEvento>110112</tpEvento><xEvento>Encerramento</xEvento><nSeqEvento>1</nSeqEvento>"
      "<dhRegEvento>2026-12-16T18:00:05-03:00</dhRegEvento><nProt>935260000000009</nProt></infEvento></retEventoMDFe>";
  const auto evento = a.inst.dir / "com-bom-procEventoMDFe.xml";
  testing_support::writeFile(evento, bom + resposta);
  TEventoMDFe ev;
  ASSERT_TRUE(ev.LerXML(evento.string()));
  ASSERT_EQ(ev.Evento.Count(), 1u);
  EXPECT_EQ(ev.Evento[0].RetInfEvento.nProt, "935260000000009");
}

TEST(Manifestos, ValidarAcusaOModalForaDoSchema) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  // The plate belongs to the road group, so the main part stays valid and the error must name the
  // modal. Signing has to succeed first; the exception is expected from Validar alone.
  m.MDFe().rodo.veicTracao.placa = "PLACA-INVALIDA";
  m.Assinar();
  try {
    m.Validar();
    // ADD_FAILURE records the failure without throwing, so the catch below cannot hide it.
    ADD_FAILURE() << "validated";
  } catch (const ERUDaMDFeException& e) {
    EXPECT_NE(std::string(e.what()).find("Falha na validação do Modal do Manifesto: 123"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace fiscal_teste

namespace fiscal_teste {
namespace {

// Processed is wider than confirmed: 110 is processed but not confirmed, while 100 and 150 are
// both. 101 and 155 count only as cancelled, and the rejection 226 falls in no class.
TEST(Manifestos, ClassesDosCodigosDeSituacao) {
  struct Caso {
    int cStat;
    bool confirmada, processado, cancelada;
  };
  for (const Caso c : {Caso{100, true, true, false}, Caso{150, true, true, false}, Caso{110, false, true, false},
                       Caso{155, false, false, true}, Caso{101, false, false, true}, Caso{226, false, false, false}}) {
    EXPECT_EQ(fiscal::mdfe::TRUDaMDFe::CstatConfirmada(c.cStat), c.confirmada) << c.cStat;
    EXPECT_EQ(fiscal::mdfe::TRUDaMDFe::CstatProcessado(c.cStat), c.processado) << c.cStat;
    EXPECT_EQ(fiscal::mdfe::TRUDaMDFe::CstatCancelada(c.cStat), c.cancelada) << c.cStat;
  }
}

}  // namespace
}  // namespace fiscal_teste


namespace fiscal_teste {
namespace {

TEST(Manifestos, QRCodeEmContingenciaTrazAAssinaturaDaChave) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  m.MDFe().Ide.tpEmis = fiscal::teContingencia;
  // Signing fills the QR code text, so it is read only after this call.
  m.Assinar();
  const std::string qr = m.MDFe().infMDFeSupl.qrCodMDFe;
  // The sign parameter comes last, so everything after this prefix is the Base64 signature.
  const std::string prefixo = std::string(kUrlQRCode) + "?chMDFe=" + m.NumID() + "&tpAmb=2&sign=";
  ASSERT_EQ(qr.rfind(prefixo, 0), 0u) << qr;
  const std::string assinatura = fiscal::Base64Decode(qr.substr(prefixo.size()));
  // The signature of the key's digits by the company certificate, checked with OpenSSL.
  FILE* f = std::fopen(CertsMDFe().clienteCert.c_str(), "r");
  ASSERT_NE(f, nullptr);
  X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  ASSERT_NE(cert, nullptr);
  // Returns a reference of its own, which is why the key and the certificate are freed separately.
  EVP_PKEY* chave = X509_get_pubkey(cert);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, chave), 1);
  const std::string dados = m.NumID();
  // The result is 1 for a match, 0 for a mismatch and may be negative on error, so it is compared
  // with 1. It is kept in a variable so that the OpenSSL objects are released before the check.
  const int ok = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                                  reinterpret_cast<const unsigned char*>(dados.data()), dados.size());
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(chave);
  X509_free(cert);
  EXPECT_EQ(ok, 1);
  m.Validar();  // the supplement with its signature still fits the schema
}

}  // namespace
}  // namespace fiscal_teste
