// What a sale's issued notes carry to the outside: the DANFC-e's QR code read back from
// its PDF with zbarimg, its hash checked by the published rule with the installation's
// CSC; the signature of the archived NF-e and NFC-e checked with xmlsec1, an altered
// copy refused; and the NFC-e issued in off-line contingency while the authority is down,
// its receipt read back, and its later authorisation.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "BaseFiscal.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/ContingenciaNFCe.h"

namespace {

using vendas::fiscal::EmiteNotaVenda;
using vendas::fiscal::Resultado;

class DocumentosVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
    ASSERT_TRUE(dir_.isValid());
  }
  std::string emitida(int modelo) {
    const auto n = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    auto p = pedido(modelo, n);
    p.perguntar = false;
    danfce_.MostraPreview = false;
    danfce_.setPathPDF(dir_.path().toStdString() + "/");
    danfce_.setRUDaNFe(&amb_.nfe);
    if (modelo == 65) p.imprime = [this](fiscal::TRUDaNFe& nfe) { danfce_.ImprimirDANFEPDF(&nfe.NotasFiscais[0].NFe()); };
    EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, p), Resultado::Emitida) << s_.lastText();
    return n;
  }
  bool assinaturaConfere(const std::string& xml) {
    const std::string arquivo = dir_.filePath("nota.xml").toStdString();
    testing_support::writeFile(arquivo, xml);
    return fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + fiscal_teste::Certs().clienteCert +
                                  " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe " + arquivo);
  }
  QTemporaryDir dir_;
  fiscal::TRUDaNFeDANFCeFortes danfce_;
  std::int64_t produto_ = 0;
};

TEST_F(DocumentosVenda, TheDanfceQrCodeCarriesTheKeyAndTheHashOfTheCsc) {
  const auto numero = emitida(65);
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFC-E");
  ASSERT_TRUE(a);
  const std::string chave = vendas::fiscal::ChaveDoXml(a->xml);
  ASSERT_EQ(chave.size(), 44u);
  QString qr;
  for (const QString& codigo : fiscal::teste::CodigosPDF(danfce_.ArquivoPDF()))
    if (codigo.startsWith(QStringLiteral("QR-Code:"))) qr = codigo.mid(8);
  ASSERT_FALSE(qr.isEmpty()) << danfce_.ArquivoPDF();
  // Version 2.00 online: key | version | environment | CSC id | SHA-1 of those with the CSC.
  const QStringList campos = qr.mid(qr.indexOf(QStringLiteral("p=")) + 2).split(QLatin1Char('|'));
  ASSERT_EQ(campos.size(), 5) << qr.toStdString();
  EXPECT_EQ(campos[0].toStdString(), chave);
  EXPECT_EQ(campos[1], QStringLiteral("2"));
  EXPECT_EQ(campos[2], QStringLiteral("2"));  // homologation
  EXPECT_EQ(campos[3], QStringLiteral("1"));
  const QByteArray base = (campos[0] + "|2|2|1" + "SEGREDO123").toUtf8();
  EXPECT_EQ(campos[4], QString::fromLatin1(QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex().toUpper()));
  // The QR code printed is the one the archived note carries.
  EXPECT_NE(a->xml.find(qr.toStdString()), std::string::npos) << qr.toStdString();
}

TEST_F(DocumentosVenda, TheArchivedNotesSignatureChecksAndAnAlteredCopyDoesNot) {
  for (const int modelo : {55, 65}) {
    SCOPED_TRACE(modelo);
    const auto numero = emitida(modelo);
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, modelo == 65 ? "NFC-E" : "NF-E");
    ASSERT_TRUE(a);
    EXPECT_TRUE(assinaturaConfere(a->xml));
    std::string alterado = a->xml;
    const auto i = alterado.find("<vNF>100.00</vNF>");
    ASSERT_NE(i, std::string::npos);
    alterado.replace(i, 17, "<vNF>10.00</vNF>");
    EXPECT_FALSE(assinaturaConfere(alterado));
  }
}

// A shop in Paraná, whose authority admits off-line contingency for the NFC-e, set for it.
class ContingenciaOffLine : public DocumentosVenda {
 protected:
  void SetUp() override {
    DocumentosVenda::SetUp();
    c().execute("UPDATE tempresa SET Estado = 'PR', Cidade = 'CURITIBA', CodigoMunicipio = '4106902', IE = "
                "'1234567850'");
    c().execute("INSERT INTO testado (Estado, Icms, Icms1, FCP) VALUES ('PR', 18, 12, 0)");
    c().execute("UPDATE tnfce SET Emissao = '8'");
    std::filesystem::copy_file(pasta_ / "TabelaIBPTaxSP26.1.A.csv", pasta_ / "TabelaIBPTaxPR26.1.A.csv");
    amb_.nfe.Configuracoes().WebServices().setUF("PR");  // as the installation sets it from the company
    amb_.ServirUF("PR", parana_);
  }
  std::string vendaNoParana() {
    const auto cliente = clienteFiscal();
    c().execute("UPDATE tcli SET Estado = 'PR', Cidade = 'CURITIBA', CodigoMunicipio = '4106902' WHERE Controle = :pK",
                {{"pK", cliente}});
    const auto n = venda(cliente, {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    return n;
  }
  Resultado emite(const std::string& numero) {
    auto p = pedido(65, numero);
    p.perguntar = false;
    danfce_.MostraPreview = false;
    danfce_.setPathPDF(dir_.path().toStdString() + "/");
    danfce_.setRUDaNFe(&amb_.nfe);
    p.imprime = [this](fiscal::TRUDaNFe& nfe) { danfce_.ImprimirDANFEPDF(&nfe.NotasFiscais[0].NFe()); };
    return EmiteNotaVenda(c(), amb_.nfe, p);
  }
  fiscal_teste::AutoridadeTeste parana_{fiscal_teste::Certs(), "PR-TESTE", 41};
};

std::string Campo(const std::string& xml, const std::string& tag) {
  const auto i = xml.find("<" + tag + ">");
  if (i == std::string::npos) return {};
  return xml.substr(i + tag.size() + 2, xml.find("</" + tag + ">", i) - i - tag.size() - 2);
}

// With the authority down the NFC-e is issued in off-line contingency: recorded as the
// sale's, signed, with the 8-field QR code, printed as pending; once the authority answers
// again, the next NFC-e issued sends it and its archive becomes the authorised note.
TEST_F(ContingenciaOffLine, WhileTheAuthorityIsDownTheNfceIsIssuedOffLineAndSentOnceItAnswers) {
  parana_.FalharProximas("", fiscal_teste::Falha::Http500, 1000);
  const auto primeira = vendaNoParana();
  ASSERT_EQ(emite(primeira), Resultado::Emitida) << s_.lastText();
  auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", primeira, "NFC-E");
  ASSERT_TRUE(a);
  const std::string pendente = a->xml;
  EXPECT_EQ(Campo(pendente, "tpEmis"), "9");
  EXPECT_FALSE(Campo(pendente, "xJust").empty());
  EXPECT_EQ(pendente.find("<nfeProc"), std::string::npos);
  EXPECT_TRUE(assinaturaConfere(pendente));
  EXPECT_EQ(campo("SELECT Protocolo FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", primeira}}),
            vendas::fiscal::kPendenteAutorizacao);
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", primeira}}), "NFC-E");
  EXPECT_EQ(campo("SELECT Numero FROM tnfce WHERE Controle = 1"), "42");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_TRUE(parana_.Autorizacoes().empty());

  // Off-line, version 2.00: key | version | environment | day | total | digest (hex) | CSC
  // id | hash; the receipt carries that code and says the note awaits authorisation.
  const std::string qrXml = Campo(pendente, "qrCode");
  const std::string qr = qrXml.substr(qrXml.find("p=") + 2);
  QStringList campos = QString::fromStdString(qr).split(QLatin1Char('|'));
  ASSERT_EQ(campos.size(), 8) << qr;
  EXPECT_EQ(campos[0].toStdString(), vendas::fiscal::ChaveDoXml(pendente));
  EXPECT_EQ(campos[3].toStdString(), Campo(pendente, "dhEmi").substr(8, 2));
  EXPECT_EQ(campos[4], QStringLiteral("100.00"));
  bool impresso = false;
  for (const QString& codigo : fiscal::teste::CodigosPDF(danfce_.ArquivoPDF()))
    if (codigo == QStringLiteral("QR-Code:") + QString::fromStdString(qrXml.substr(0, qrXml.find("<")))) impresso = true;
  EXPECT_TRUE(impresso) << qrXml;
  const std::string texto = fiscal::teste::TextoPDF(danfce_.ArquivoPDF());
  EXPECT_NE(texto.find("EMITIDA EM CONTINGÊNCIA"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Pendente de Autorização"), std::string::npos) << texto;

  // The authority answers again: the next sale's note goes at once and takes the pending one.
  parana_.FalharProximas("", fiscal_teste::Falha::Nenhuma, 0);
  const auto segunda = vendaNoParana();
  ASSERT_EQ(emite(segunda), Resultado::Emitida) << s_.lastText();
  a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", primeira, "NFC-E");
  ASSERT_TRUE(a);
  EXPECT_NE(a->xml.find("<nfeProc"), std::string::npos);
  EXPECT_EQ(Campo(a->xml, "cStat"), "100");
  const auto nfe = pendente.find("<NFe");
  EXPECT_NE(a->xml.find(pendente.substr(nfe)), std::string::npos) << "the note authorised is the one issued";
  EXPECT_EQ(campo("SELECT Protocolo FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", primeira}}), "<NULL>");
  EXPECT_EQ(parana_.Autorizacoes().count(vendas::fiscal::ChaveDoXml(pendente)), 1u);
  EXPECT_EQ(parana_.Autorizacoes().size(), 2u);
  for (const auto& e : parana_.Erros()) ADD_FAILURE() << e;
}

// São Paulo admits no off-line NFC-e (712): with its authority down the issue stops with
// the reason, and the sale has no note.
TEST_F(DocumentosVenda, AnOffLineNfceOfSaoPauloIsNotIssuedWhileTheAuthorityIsDown) {
  c().execute("UPDATE tnfce SET Emissao = '8'");
  amb_.estado.FalharProximas("", fiscal_teste::Falha::Http500, 1000);
  const auto n = venda(clienteFiscal(), {{produto_, "100.00"}});
  pagamento(n, "DINHEIRO", "100.00");
  auto p = pedido(65, n);
  p.perguntar = false;
  EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, p), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("712-Rejeição: NF-e com contingência off-line")) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", n}}), "<NULL>");
  EXPECT_EQ(impressoes_, 0);
}

}  // namespace
