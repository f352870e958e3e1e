// What a sale's issued notes carry to the outside: the DANFC-e's QR code read back from
// its PDF with zbarimg, its hash checked by the published rule with the installation's
// CSC; and the signature of the archived NF-e and NFC-e checked with xmlsec1, an altered
// copy refused.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "BaseFiscal.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "sales/fiscal/ArquivoFiscal.h"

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

}  // namespace
