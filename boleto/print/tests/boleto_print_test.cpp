// Slip printing: every layout renders a Banco do Brasil title to PDF and text with its
// fields, barcode and PIX QR; pages per layout; the PDF password; file-name rules.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <sstream>

#include "boleto/RUDaBoleto.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"
#include "exemplo.h"
#include "ferramentas.h"
#include "platform/report/exports.h"
#include "platform/report/report.h"

namespace boleto {
namespace {

using L = TRUDaBolLayOut;
using exemplo::kEmv;

// Fills a boleto with sample titles, builds a print form from the component under test and checks
// the prepared report, or has the component write a PDF, JPG or HTML file and reads it back. The
// state shared by the steps of a test is the temporary folder, the boleto and fc, which is given a
// pointer to the boleto. The settings on fc are taken up by forms built afterwards, so a test sets
// the layout first and prepares second. fc is declared after boleto and is therefore destroyed
// before the object it points to.
class Impressao : public ::testing::Test {
 protected:
  // The creation date is pinned because it goes into the PDF, and two runs could not be compared
  // byte by byte with the clock in it. The logo folder starts out empty, so a test decides which
  // logo files exist.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    exemplo::cedente(boleto);
    fc.SetRUDaBoleto(&boleto);
    fc.DataCriacaoPDF = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    fc.MostrarProgresso = false;
    fc.SetDirLogo(pasta.path().toStdString());
  }
  TRUDaTitulo& titulo(int n = 1, const std::string& nome = "José da Silva") {
    return exemplo::titulo(boleto, n, nome);
  }
  // Builds a new form on every call, so a change made to fc or to a title since the last call
  // shows in the result. The document is returned by value and outlives the form.
  report::Document preparar() {
    TRUDaBoletoFCFortesFr fr(fc);
    return fr.Relatorio().prepare();
  }
  // Collects the barcodes of one symbology in page, band and element order. The pointers belong to
  // the document, so the caller has to keep it in a variable while using them; passing a temporary
  // would leave them dangling.
  static std::vector<const report::Barcode*> barras(const report::Document& doc, report::Symbology s) {
    std::vector<const report::Barcode*> out;
    for (const auto& p : doc.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements)
          if (auto* c = dynamic_cast<const report::Barcode*>(e.get()); c && c->symbology == s) out.push_back(c);
    return out;
  }
  static QString pdfParaTexto(const QString& pdf) { return ferramentas::pdfParaTexto(pdf); }
  // Takes the first title of the list, so titulo() has to run before it.
  std::string bancoCodigo() { return boleto.Banco().BancoClass().MontarCodigoBarras(boleto.ListadeBoletos()[0]); }

  QTemporaryDir pasta;
  TRUDaBoleto boleto;
  TRUDaBoletoFCFortes fc;
};

TEST_F(Impressao, CadaLayoutImprimeOsCamposDoTitulo) {
  TRUDaTitulo& t = titulo();
  const std::string codigo = bancoCodigo();
  const QString linha = Q(boleto.Banco().BancoClass().MontarLinhaDigitavel(codigo, &t));
  // Interleaved 2 of 5 encodes digits in pairs, so the even length of 44 matters to the drawing as
  // well as to the bank.
  ASSERT_EQ(codigo.size(), 44u);
  struct Caso {
    L layout;
    bool temLinha, temQr;
  };
  // The 80 mm roll is the one layout expected to come out without a QR.
  const Caso casos[] = {{L::lPadrao, true, true},         {L::lFatura, true, true},
                        {L::lPadraoEntrega, true, true},  {L::lPadraoEntrega2, true, true},
                        {L::lPadraoPIX, true, true},      {L::lCarne, true, true},
                        {L::lReciboTopo, true, true},     {L::lCarneA5, true, true},
                        {L::lFaturaDetal, true, true},    {L::lPrestaServicos, true, true},
                        {L::lTermica80mm, true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(EnumName(c.layout)));
    fc.LayOut = c.layout;
    const report::Document doc = preparar();
    const QString texto = report::toText(doc);
    EXPECT_TRUE(texto.contains(QStringLiteral("Auto Peças Silva Ltda"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("José da Silva")));
    EXPECT_TRUE(texto.contains(QStringLiteral("10/03/2025")));
    // lPrestaServicos is exempt from the amount check, here and in the PDF text below.
    EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")) || c.layout == L::lPrestaServicos);
    if (c.temLinha) EXPECT_TRUE(texto.contains(linha));
    const auto cb = barras(doc, report::Symbology::Interleaved2of5);
    ASSERT_FALSE(cb.empty());
    // A layout may draw the barcode more than once; whatever the number, the data must be the
    // title's code.
    for (const auto* b : cb) EXPECT_EQ(b->data, codigo);
    const auto qr = barras(doc, report::Symbology::QRCode);
    if (c.temQr) {
      // Fatal on a wrong count, since the next line indexes the first element.
      ASSERT_EQ(qr.size(), 1u) << "one QR per slip";
      EXPECT_EQ(qr[0]->data, kEmv);
    }

    // The name is given without an extension, so the checks go on with the path that GerarPDF
    // returns.
    fc.SetNomeArquivo(pasta.filePath(QStringLiteral("slip_%1").arg(int(c.layout))).toStdString());
    const QString pdf = Q(fc.GerarPDF());
    ASSERT_TRUE(QFile::exists(pdf));
    // Reading the written PDF with an outside tool shows that the text, accents included, can be
    // extracted from the file and is not just present in the report model.
    const QString lido = pdfParaTexto(pdf);
    EXPECT_TRUE(lido.contains(QStringLiteral("José da Silva")));
    EXPECT_TRUE(lido.contains(QStringLiteral("10/03/2025")));
    if (c.layout != L::lPrestaServicos) EXPECT_TRUE(lido.contains(QStringLiteral("1.234,56")));
  }
}

TEST_F(Impressao, PixNoTopoLevaOQrSoNoBlocoESemPayloadNadaDeQr) {
  TRUDaTitulo& t = titulo();
  fc.LayOut = L::lPadraoPIX;
  QString texto = report::toText(preparar());
  EXPECT_TRUE(texto.contains(QStringLiteral("Pague esta cobrança com PIX")));
  EXPECT_TRUE(texto.contains(QStringLiteral("R$ 1.234,56")));
  // t refers to the title inside the list, so clearing its payload affects the next prepared
  // document but not the text already taken.
  t.QrCode().emv.clear();
  const report::Document doc = preparar();
  EXPECT_TRUE(barras(doc, report::Symbology::QRCode).empty());
  EXPECT_FALSE(report::toText(doc).contains(QStringLiteral("br.gov.bcb.pix")));
  // Without the PIX payload the slip still has its ordinary barcode.
  EXPECT_EQ(barras(doc, report::Symbology::Interleaved2of5).size(), 1u);
}

TEST_F(Impressao, PaginasPorLayout) {
  // Seven titles fill no multi-slip page evenly: three per page gives 3+3+1, or 3 pages, and two
  // per page gives 2+2+2+1, or 4 pages.
  for (int i = 1; i <= 7; ++i) titulo(i, "Pagador " + std::to_string(i));
  struct Caso {
    L layout;
    std::size_t paginas;
  };
  for (const Caso& c : {Caso{L::lCarne, 3}, Caso{L::lReciboTopo, 4}, Caso{L::lPadrao, 7}, Caso{L::lCarneA5, 7},
                        Caso{L::lPrestaServicos, 7}, Caso{L::lFaturaDetal, 7}}) {
    SCOPED_TRACE(std::string(EnumName(c.layout)));
    fc.LayOut = c.layout;
    const report::Document doc = preparar();
    EXPECT_EQ(doc.pages.size(), c.paginas);
    if (c.layout == L::lCarne) {
      EXPECT_EQ(barras(doc, report::Symbology::Interleaved2of5).size(), 7u);
      // A carnê slip is one band, so the first page holds three and the last holds the single one
      // left over.
      EXPECT_EQ(doc.pages[0].bands.size(), 3u);
      EXPECT_EQ(doc.pages[2].bands.size(), 1u);
      // Instalment 7 of the 12 that the sample title declares, both padded to three digits.
      EXPECT_TRUE(report::toText(doc).contains(QStringLiteral("007 / 012")));
    }
  }
  // Margins adding up to more than the spare room leave two carnê slips per page.
  fc.LayOut = L::lCarne;
  fc.MargemSuperior = 8;
  fc.MargemInferior = 8;
  // With two slips per page, seven titles need 4 pages instead of 3.
  EXPECT_EQ(preparar().pages.size(), 4u);
}

TEST_F(Impressao, VersoDaFaturaDetalhadaEmPaginaPropria) {
  // Only the first title asks for the back. The expected pages are front 1, back 1, front 2, which
  // is why the mailing face is looked for at index 1.
  titulo(1).Adicionais().Verso = true;
  titulo(2);
  fc.LayOut = L::lFaturaDetal;
  const report::Document doc = preparar();
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_TRUE(report::toText(doc).contains(QStringLiteral("Para uso dos Correios")));
  EXPECT_EQ(doc.pages[1].bands.size(), 1u) << "the mailing face alone on the second page";
}

TEST_F(Impressao, TermicaEmBobinaQueCresceComOsTitulos) {
  titulo(1);
  fc.LayOut = L::lTermica80mm;
  const report::Document um = preparar();
  ASSERT_EQ(um.pages.size(), 1u);
  EXPECT_DOUBLE_EQ(um.pages[0].size.width(), 80);
  titulo(2);
  titulo(3);
  const report::Document tres = preparar();
  ASSERT_EQ(tres.pages.size(), 1u);
  // The roll stays a single page and gets longer. The factor 2.5 proves growth for three slips
  // without demanding exactly three times the height of one.
  EXPECT_GT(tres.pages[0].size.height(), 2.5 * um.pages[0].size.height());
  EXPECT_TRUE(report::toText(tres).contains(QStringLiteral("001 / 012")));
}

TEST_F(Impressao, SenhaDoPdfAplicada) {
  titulo();
  fc.SetNomeArquivo(pasta.filePath(QStringLiteral("protegido.pdf")).toStdString());
  fc.PdfSenha = "s3nh@";
  const std::string arquivo = fc.GerarPDF();
  QFile f(Q(arquivo));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // /Encrypt is the trailer entry that an encrypted PDF carries in plain bytes, so a raw search
  // finds it.
  EXPECT_TRUE(f.readAll().contains("/Encrypt"));
  {
    // A separate QPDF object for the attempt without a password, so the failed opening leaves no
    // state behind for the one that follows.
    QPDF sem;
    sem.setSuppressWarnings(true);
    EXPECT_ANY_THROW(sem.processFile(arquivo.c_str()));
  }
  QPDF com;
  com.processFile(arquivo.c_str(), "s3nh@");
  EXPECT_TRUE(com.isEncrypted());
  // Counting the pages shows that the password opens the contents and not merely the header.
  EXPECT_EQ(com.getAllPages().size(), 1u);
}

TEST_F(Impressao, PdfDeterministicoComDataFixaEStream) {
  titulo();
  fc.SetNomeArquivo(pasta.filePath(QStringLiteral("a.pdf")).toStdString());
  const std::string a = fc.GerarPDF();
  std::ostringstream s1, s2;
  fc.GerarPDF(s1);
  fc.GerarPDF(s2);
  // Two streams and the file must agree byte for byte; this rests on the fixed creation date from
  // SetUp.
  EXPECT_EQ(s1.str(), s2.str());
  QFile f(Q(a));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), s1.str());
  EXPECT_EQ(s1.str().find("/Encrypt"), std::string::npos);

  // Stream output exists for PDF alone, so another filter has to raise the error instead of
  // writing something else to the stream.
  fc.Filtro = TRUDaBoletoFCFiltro::fiHTML;
  std::ostringstream s3;
  try {
    fc.Imprimir(s3);
    ADD_FAILURE() << "no error";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Impressão por Stream apenas para o Filtro PDF.");
  }
}

TEST_F(Impressao, TitulosDoRelatorioEDoTrabalhoDeImpressao) {
  titulo();
  const report::Document doc = preparar();
  EXPECT_EQ(doc.title.toStdString(), fc.LegendaPreviewPadrao());
  EXPECT_EQ(doc.jobTitle, QStringLiteral("boleto Banco do Brasil"));
}

TEST_F(Impressao, EscalaPedidaAplicadaAoFormulario) {
  titulo();
  const QScreen* tela = QGuiApplication::primaryScreen();
  ASSERT_NE(tela, nullptr);
  const double ppi = tela->logicalDotsPerInch();
  // This form is built before the scale is switched on and serves as the reference. The scale is
  // taken at construction, so the order of these lines matters.
  TRUDaBoletoFCFortesFr padrao(fc);
  fc.AlterarEscalaPadrao = true;
  fc.NovaEscala = static_cast<int>(2 * ppi);  // twice the screen's resolution
  TRUDaBoletoFCFortesFr dobro(fc);
  const report::Band& a = *padrao.Relatorio().main.detail;
  const report::Band& b = *dobro.Relatorio().main.detail;
  // Repeats the integer truncation of NovaEscala. At 96 dpi the factor is 192 / 96 = 2; at a
  // fractional resolution it is slightly below 2, and a literal 2 would fail.
  const double f = static_cast<int>(2 * ppi) / ppi;
  EXPECT_DOUBLE_EQ(b.height, a.height * f);
  ASSERT_EQ(a.elements.size(), b.elements.size());
  int textos = 0;
  for (std::size_t i = 0; i < a.elements.size(); ++i) {
    EXPECT_NEAR(b.elements[i]->rect.width(), a.elements[i]->rect.width() * f, 1e-9);
    EXPECT_NEAR(b.elements[i]->rect.y(), a.elements[i]->rect.y() * f, 1e-9);
    const auto* la = dynamic_cast<const report::Label*>(a.elements[i].get());
    const auto* lb = dynamic_cast<const report::Label*>(b.elements[i].get());
    if (la && lb) {
      ++textos;
      EXPECT_NEAR(lb->font.pointSizeF(), la->font.pointSizeF() * f, 1e-9);
    }
  }
  // Guards against a loop that compared no label at all and so proved nothing about the fonts.
  EXPECT_GT(textos, 0);
  // Off, or with no scale, the form is as designed.
  fc.NovaEscala = 0;
  TRUDaBoletoFCFortesFr semEscala(fc);
  EXPECT_DOUBLE_EQ(semEscala.Relatorio().main.detail->height, a.height);
}

TEST_F(Impressao, NomesDeArquivoEExportacoes) {
  titulo(1);
  titulo(2);
  TRUDaTitulo& terceiro = titulo(3);
  terceiro.NumeroDocumento = "NF-123/1";
  const QString base = pasta.filePath(QStringLiteral("slips.pdf"));
  fc.SetNomeArquivo(base.toStdString());
  // The index counts from zero: 2 picks the third title, whose document number NF-123/1 adds _1231
  // to the file name.
  fc.IndiceImprimirIndividual = 2;
  const std::string individual = fc.GerarPDF();
  EXPECT_EQ(individual, pasta.filePath(QStringLiteral("slips_1231.pdf")).toStdString());
  EXPECT_TRUE(QFile::exists(Q(individual)));
  EXPECT_EQ(fc.NomeArquivo(), base.toStdString()) << "the former name is back";
  EXPECT_EQ(fc.Filtro, TRUDaBoletoFCFiltro::fiNenhum);
  EXPECT_TRUE(fc.MostrarPreview);
  {
    // The index is still set, so a form built directly is also limited to that title.
    TRUDaBoletoFCFortesFr fr(fc);
    const report::Document doc = fr.Relatorio().prepare();
    ASSERT_EQ(doc.pages.size(), 1u) << "one slip only";
    EXPECT_TRUE(report::toText(doc).contains(QStringLiteral("NF-123/1")));
  }
  // -1 goes back to printing the whole list; the JPG check below needs all three pages.
  fc.IndiceImprimirIndividual = -1;

  fc.SetNomeArquivo(pasta.filePath(QStringLiteral("boleto.jpg")).toStdString());
  fc.LayOut = L::lPadrao;
  // Writes one image per page with a three-digit number after the base name, and .jpeg takes the
  // place of the .jpg given.
  fc.GerarJPG();
  EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("boleto001.jpeg"))));
  EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("boleto003.jpeg"))));
  fc.SetNomeArquivo(pasta.filePath(QStringLiteral("boleto")).toStdString());
  fc.GerarHTML();
  QFile html(pasta.filePath(QStringLiteral("boleto.html")));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("José da Silva")));

  // A negative number of copies is stored as zero.
  fc.SetNumCopias(-3);
  EXPECT_EQ(fc.NumCopias(), 0);
  fc.SetDirLogo(pasta.path().toStdString() + "/");
  EXPECT_EQ(fc.DirLogo(), pasta.path().toStdString());
  // With no logo file in the folder the answer is the .bmp name, built from the bank number 001.
  EXPECT_EQ(fc.ArquivoLogo(), pasta.filePath(QStringLiteral("001.bmp")).toStdString());
  // An empty file is enough, since the choice of .png goes by existence and not by content.
  QFile png(pasta.filePath(QStringLiteral("001.png")));
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  png.close();
  EXPECT_EQ(fc.ArquivoLogo(), pasta.filePath(QStringLiteral("001.png")).toStdString());
}

TEST(CamposDoBoleto, RegrasCompartilhadas) {
  using F = TRUDaBoletoFCFortesFr;
  EXPECT_EQ(F::Moeda(rtl::Decimal::fromDouble(1234.56)), "1.234,56");
  EXPECT_EQ(F::Moeda(rtl::Decimal::fromDouble(0.5)), "0,50");
  // 0.125 is exact in binary, so this is a true tie: it rounds away from zero, and the negative
  // case below mirrors it.
  EXPECT_EQ(F::Moeda(rtl::Decimal::fromDouble(0.125)), "0,13");  // the sentences and the PIX amount print the same
  EXPECT_EQ(F::Moeda(rtl::Decimal::fromDouble(-0.125)), "-0,13");
  EXPECT_EQ(F::MoedaPositiva(rtl::Decimal::fromDouble(0.0)), "");
  // A default date is day zero of the calendar. Data prints it as it is, while DataEmBranco turns
  // it into an empty text.
  EXPECT_EQ(F::Data(rtl::Date{}), "30/12/1899");
  EXPECT_EQ(F::DataEmBranco(rtl::Date{}), "");
  EXPECT_EQ(F::FormatarCPFCNPJ("11222333000181"), "11.222.333/0001-81");
  // Ten digits are taken as a CPF that lost its leading zero: 1114447735 becomes 01114447735
  // before the mask goes on.
  EXPECT_EQ(F::FormatarCPFCNPJ("1114447735"), "011.144.477-35");
  EXPECT_EQ(F::FormatarCPFCNPJ(""), "");
  // Fourteen characters with letters get the CNPJ mask too, and the letters are kept.
  EXPECT_EQ(F::FormatarCPFCNPJ("12ABC34501DE35"), "12.ABC.345/01DE-35");
  TRUDaSacado s;
  EXPECT_EQ(F::LinhaAvalista(s), "");
  s.SacadoAvalista().NomeAvalista = "Maria";
  s.SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  s.SacadoAvalista().CNPJCPF = "11222333000181";
  EXPECT_EQ(F::LinhaAvalista(s), "Maria - CNPJ:  11.222.333/0001-81");
}

}  // namespace
}  // namespace boleto
