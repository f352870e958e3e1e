// Settings, PDF folder and name rules and number formats of the fiscal print base.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/print/RUDaDFeReport.h"

using fiscal::TDetFormato;
using fiscal::TRUDaDFeReport;

namespace {

// Builds the expected folder without PastaAplicacao, so that a change in that helper shows up as a
// failure.
std::string appFolder() { return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString() + "/"; }

// A print component of a document family with its own folder rule.
struct PorCnpj : TRUDaDFeReport {
  // The folder arrives with its trailing separator and leaves without one, so the test also covers
  // PathPDF adding it again.
  std::string AplicarSeparadorPathPDF(const std::string& pasta) const override { return pasta + "12345678000199"; }
};

}  // namespace

TEST(FiscalPrintBase, DefaultsAndClamps) {
  TRUDaDFeReport r;
  EXPECT_EQ(r.NumCopias(), 1);
  EXPECT_TRUE(r.MostraPreview);
  EXPECT_FALSE(r.MostraSetup);
  EXPECT_DOUBLE_EQ(r.MargemDireita, 5.1);
  EXPECT_DOUBLE_EQ(r.MargemEsquerda, 6);
  EXPECT_EQ(r.NovaEscala, 96);
  EXPECT_FALSE(r.Sistema.empty());
  // A negative count is ignored and leaves 1, while 0 is stored; the decimals below are pulled to
  // the nearest limit instead.
  r.setNumCopias(-2);
  EXPECT_EQ(r.NumCopias(), 1);
  r.setNumCopias(0);
  EXPECT_EQ(r.NumCopias(), 0);
  r.CasasDecimais.setqCom(7);
  r.CasasDecimais.setvUnCom(12);
  r.CasasDecimais.setAliquota(-1);
  EXPECT_EQ(r.CasasDecimais.qCom(), 4);
  EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
  EXPECT_EQ(r.CasasDecimais.Aliquota(), 0);
}

// The steps build on one another: r keeps its folder and name between calls, so their order
// matters.
TEST(FiscalPrintBase, PdfFolderAndDocumentNameRules) {
  TRUDaDFeReport r;
  EXPECT_EQ(r.PathPDF(), appFolder() + "pdf/");

  // The Windows path is split and keeps its backslashes on any system.
  r.setPathPDF("C:\\notas\\nota1.pdf");
  EXPECT_EQ(r.PathPDF(), "C:\\notas\\");
  EXPECT_EQ(r.NomeDocumento(), "nota1.pdf");
  r.setPathPDF("");
  EXPECT_EQ(r.PathPDF(), "C:\\notas\\") << "an empty folder keeps the earlier one";
  // The outer blanks are trimmed. The last part has no dot, so the text is a folder and the
  // document name is left alone.
  r.setPathPDF("  /var/vorlen/pdf  ");
  EXPECT_EQ(r.PathPDF(), "/var/vorlen/pdf/");
  EXPECT_EQ(r.NomeDocumento(), "nota1.pdf");

  // The folder in the name replaces the one stored by setPathPDF.
  r.setNomeDocumento("D:\\saida\\danfe");
  EXPECT_EQ(r.PathPDF(), "D:\\saida\\");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");
  r.setNomeDocumento("x.txt");
  EXPECT_EQ(r.NomeDocumento(), "x.txt");
  r.setNomeDocumento("   ");
  EXPECT_EQ(r.NomeDocumento(), "x.txt");

  PorCnpj c;
  c.setPathPDF("/srv/pdf");
  EXPECT_EQ(c.PathPDF(), "/srv/pdf/");
  // The switch takes effect when PathPDF is read, so the folder need not be set again.
  c.UsaSeparadorPathPDF = true;
  EXPECT_EQ(c.PathPDF(), "/srv/pdf/12345678000199/");
}

TEST(FiscalPrintBase, PdfFileName) {
  TRUDaDFeReport r;
  r.setPathPDF("/srv/pdf/");
  // The blanks around the default name are trimmed; inside the path they would become part of the
  // file name.
  EXPECT_EQ(r.NomeArquivoPDF(" 35261212345678000199550010000012341000012345-nfe.pdf "),
            "/srv/pdf/35261212345678000199550010000012341000012345-nfe.pdf");
  r.setNomeDocumento("danfe");
  EXPECT_EQ(r.NomeArquivoPDF("1-nfe.pdf"), "/srv/pdf/danfe.pdf");
  EXPECT_EQ(r.NomeArquivoPDF("2-nfe.pdf"), "/srv/pdf/danfe.pdf") << "NomeDocumento stays set";
  // A new object is needed because the name stored in r would win over the default name.
  TRUDaDFeReport d;
  d.setPathPDF("/srv/pdf/");
  EXPECT_EQ(d.NomeArquivoPDF("/outra/pasta/evento.pdf"), "/outra/pasta/evento.pdf");
}

TEST(FiscalPrintBase, NumberFormats) {
  TRUDaDFeReport r;
  struct Case { double v; bool forced; const char* expected; };
  // Whole numbers stay short unless decimals are forced; the negative rows show that the sign does
  // not change that choice.
  for (const Case& c : {Case{3, false, "3"}, Case{3, true, "3,00"}, Case{2.5, false, "2,50"},
                        Case{1234.5, false, "1.234,50"}, Case{-2.5, false, "-2,50"}, Case{-3, false, "-3"}})
    EXPECT_EQ(r.FormatarQuantidade(c.v, c.forced), c.expected) << c.v;
  EXPECT_EQ(r.FormatarValorUnitario(1234.5), "1.234,50");
  // No decimals means the mask "0", which rounds 1234.56 to 1235 and has no thousands separator; 4
  // decimals bring the separator back.
  r.CasasDecimais.setvUnCom(0);
  EXPECT_EQ(r.FormatarValorUnitario(1234.56), "1235");
  r.CasasDecimais.setvUnCom(4);
  EXPECT_EQ(r.FormatarValorUnitario(1234.56), "1.234,5600");
  // From here the mask texts count and the 4 decimals set above do not. The empty rate mask falls
  // back to ",0.00".
  r.CasasDecimais.Formato = TDetFormato::tdetMascara;
  r.CasasDecimais.MaskAliquota = "";
  EXPECT_EQ(r.FormatarAliquota(18), "18,00");
  // Without a "," in the mask there is no thousands separator; its "." marks the decimal place and
  // is printed as a comma.
  r.CasasDecimais.MaskvUnCom = "0.000";
  EXPECT_EQ(r.FormatarValorUnitario(1234.5), "1234,500");
  EXPECT_EQ(fiscal::FormatarMoeda(1234.5), "1.234,50");
  EXPECT_EQ(fiscal::FormatarMoeda(0.5), "0,50");
}

// The print's number format is the shared fiscal enumeration: a unit may include both
// headers (the invoice print does) and pass the one value to the other.
TEST(FiscalPrintBase, FormatIsTheSharedEnumeration) {
  TRUDaDFeReport r;
  const fiscal::TDetFormato compartilhado = fiscal::tdetMascara;
  r.CasasDecimais.Formato = compartilhado;
  EXPECT_EQ(r.CasasDecimais.Formato, fiscal::tdetMascara);
  // The numeric values are fixed too, so reordering the enumerators would fail here.
  EXPECT_EQ(static_cast<int>(fiscal::tdetInteger), 0);
  EXPECT_EQ(static_cast<int>(fiscal::tdetMascara), 1);
}

TEST(FiscalPrintBase, TagAroundEveryOccurrence) {
  EXPECT_EQ(TRUDaDFeReport::AplicarTagEmTexto("ACME LTDA", "ACME", "<n>"), "<n>ACME</n> LTDA");
  // The closing tags follow the opening order and are not reversed. Both occurrences are wrapped
  // and the text between them is kept.
  EXPECT_EQ(TRUDaDFeReport::AplicarTagEmTexto("ACME e ACME", "ACME", "<ce><n>"),
            "<ce><n>ACME</ce></n> e <ce><n>ACME</ce></n>");
  EXPECT_EQ(TRUDaDFeReport::AplicarTagEmTexto("sem", "ACME", "<n>"), "sem");
}
