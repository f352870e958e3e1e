// Every slip layout rendered to PDF and to a PNG of its first page in the build folder
// (boleto/print/tests/boletos) for a person to look at; the PNG is then read like a scanner
// would: the interleaved 2 of 5 barcode decodes to the title's 44 digits and the PIX QR
// to its BR Code, and the PDF text holds the digitable line, the value and the payer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "boleto/print/RUDaBoletoFCFortes.h"
#include "exemplo.h"
#include "ferramentas.h"
#include "platform/testing/caminhos.h"

namespace boleto {
namespace {

using L = TRUDaBolLayOut;

// The symbols zbarimg reads in an image, as "TYPE:data" lines.
QStringList simbolos(const QString& png) {
  const QString saida = ferramentas::rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}, "zbar-tools");
  return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ImagensDosBoletos, CadaLayoutEmPdfEPngComCodigosLegiveis) {
  const QString pasta = QString::fromStdString(testing_support::CaminhoBuild("boleto/print/tests/boletos"));
  ASSERT_TRUE(QDir().mkpath(pasta));
  TRUDaBoleto boleto;
  exemplo::cedente(boleto);
  TRUDaTitulo& t = exemplo::titulo(boleto);
  TRUDaBoletoFCFortes fc;
  fc.SetRUDaBoleto(&boleto);
  fc.DataCriacaoPDF = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
  fc.MostrarProgresso = false;
  fc.SetDirLogo(pasta.toStdString());
  const std::string codigo = boleto.Banco().BancoClass().MontarCodigoBarras(t);
  const QString linha = QString::fromStdString(boleto.Banco().BancoClass().MontarLinhaDigitavel(codigo, &t));
  ASSERT_EQ(codigo.size(), 44u);

  struct Caso {
    L layout;
    bool temQr;
  };
  const Caso casos[] = {{L::lPadrao, true},      {L::lCarne, true},          {L::lFatura, true},
                        {L::lPadraoEntrega, true}, {L::lReciboTopo, true},   {L::lPadraoEntrega2, true},
                        {L::lFaturaDetal, true},  {L::lTermica80mm, false},  {L::lPadraoPIX, true},
                        {L::lPrestaServicos, true}, {L::lCarneA5, true}};
  for (const Caso& c : casos) {
    const QString nome = QStringLiteral("boleto-") + QString::fromLatin1(EnumName(c.layout).data());
    SCOPED_TRACE(nome.toStdString());
    fc.LayOut = c.layout;
    fc.SetNomeArquivo((pasta + QLatin1Char('/') + nome + QStringLiteral(".pdf")).toStdString());
    const QString pdf = QString::fromStdString(fc.GerarPDF());
    ASSERT_TRUE(QFile::exists(pdf));

    const QString texto = ferramentas::pdfParaTexto(pdf);
    // The narrow roll wraps the digitable line; each of its groups stays whole.
    for (const QString& grupo : linha.split(QLatin1Char(' ')))
      EXPECT_TRUE(texto.contains(grupo)) << grupo.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("José da Silva")));
    if (c.layout != L::lPrestaServicos) {
      EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")));
    }

    const QString base = pasta + QLatin1Char('/') + nome;
    ferramentas::rodar(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"),
                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                        pdf, base},
                       "poppler-utils");
    const QString png = base + QStringLiteral(".png");
    ASSERT_TRUE(QFileInfo(png).size() > 0) << png.toStdString();

    const QStringList lidos = simbolos(png);
    EXPECT_TRUE(lidos.contains(QStringLiteral("I2/5:") + QString::fromStdString(codigo)))
        << lidos.join(QLatin1Char('\n')).toStdString();
    const QString qr = QStringLiteral("QR-Code:") + QString::fromLatin1(exemplo::kEmv);
    EXPECT_EQ(lidos.contains(qr), c.temQr) << lidos.join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
}  // namespace boleto
