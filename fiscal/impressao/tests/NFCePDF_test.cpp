// The NFC-e receipt on a paper roll written to PDF and read back with pdftotext and
// zbarimg; the QR code of a note without one is the component's, its hash recomputed
// here by the published rule of QR layout 2.00.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/report/printer.h"

namespace fiscal {
namespace {

using namespace teste;

// Prints model 65 notes through TRUDaNFeDANFCeFortes and checks what comes out: the text by
// pdftotext, the QR code by zbarimg, and widths, row heights and fonts on the laid-out Documento,
// which needs no PDF. NFCe() sets the environment before NotaAutorizada, because that call writes
// the note and fixes its key, and builds the QR code last. The fixture's Texto prints a note, asks
// ArquivoPDF() for the path just written and joins the wrapped lines, so a test can look for whole
// phrases. Settings made on nfce_ carry over from one print to the next within a test, so the
// order of statements matters there.
TNFe NFCe(TfscTipoAmbiente amb = taProducao) {
  TNFe n = NotaBase(65);
  n.Ide.tpAmb = amb;
  n = NotaAutorizada(n);
  QrCodeNFCe(n);
  return n;
}

// GoogleTest builds a new fixture for each test, so settings made on nfce_ end with the test. The
// printer selection of report::currentPrinter() lives outside the fixture and does not.
class NFCePDF : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so nothing is printed without a folder.
    ASSERT_TRUE(dir_.isValid());
    if (qEnvironmentVariableIsSet("MANTER_PDF")) dir_.setAutoRemove(false);
    nfce_.MostraPreview = false;
    // The trailing slash belongs to the path: the tests expect file names as folder, slash and
    // name.
    nfce_.setPathPDF(dir_.path().toStdString() + "/");
  }
  // Returns the printed text with wraps and repeated blanks reduced to one blank. ArquivoPDF() is
  // read after the print because each print to a file changes it; a caller can use it afterwards
  // to read the codes of the same file.
  std::string Texto(const TNFe& n, bool cancelamento = false) {
    if (cancelamento)
      nfce_.ImprimirEVENTOPDF(&n);
    else
      nfce_.ImprimirDANFEPDF(&n);
    return Junto(TextoPDF(nfce_.ArquivoPDF()));
  }
  QTemporaryDir dir_;
  TRUDaNFeDANFCeFortes nfce_;
};

TEST_F(NFCePDF, ReciboDeVendaAutorizado) {
  TNFe n = NFCe();
  // The discount goes into the item and the totals by hand, since nothing here adds them up: 21,00
  // less 1,00 gives the vNF of 20,00. Key and QR code were made earlier in NFCe() and stay as they
  // are.
  n.Det[0].Prod.vDesc = C("1");
  n.Total.ICMSTot.vDesc = C("1");
  n.Total.ICMSTot.vNF = C("20");
  n.InfAdic.infCpl = "OBRIGADO;VOLTE SEMPRE";
  n.Total.ICMSTot.vTotTrib = C("3.15");
  nfce_.ImprimirDANFEPDF(&n);
  EXPECT_EQ(nfce_.ArquivoPDF(), dir_.path().toStdString() + "/" + Chave(n) + "-nfe.pdf");
  // The raw text is kept for the line break check; Junto would turn that break into a blank.
  const std::string bruto = TextoPDF(nfce_.ArquivoPDF());
  EXPECT_NE(bruto.find("OBRIGADO\n"), std::string::npos) << "the semicolon breaks the line";
  const std::string t = Junto(bruto);
  for (const std::string& esperado :
       {std::string("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"),
        std::string("CNPJ: 11.222.333/0001-81 AUTO PECAS TESTE LTDA"), std::string("01001-000"),
        std::string("I.E.: 110.042.490.114"),
        std::string("001 P1 PARAFUSO SEXTAVADO 1"), std::string("QTD. TOTAL DE ITENS"), std::string("VALOR TOTAL R$"),
        std::string("Descontos R$"), std::string("-1,00"), std::string("VALOR A PAGAR R$"), std::string("20,00"),
        std::string("Valor Líquido"), std::string("FORMA DE PAGAMENTO"), std::string("Dinheiro"),
        std::string("Consulte pela Chave de Acesso em"), std::string("https://www.nfce.fazenda.sp.gov.br/consulta"),
        FormatarChaveAcesso(Chave(n)), std::string("CONSUMIDOR NÃO IDENTIFICADO"),
        std::string("NFC-e nº 000001001 Série 001 10/03/2025 10:20:30"),
        std::string("Protocolo de Autorização: 135250000012345"), std::string("Data de Autorização 10/03/2025 10:21:05"),
        std::string("OBRIGADO VOLTE SEMPRE"),
        std::string("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 3,15")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  // The search is for the bare letters with a capital V, so a new receipt text containing them
  // would also fail here.
  EXPECT_EQ(t.find("Via"), std::string::npos) << "an authorised note prints no copy text";
  EXPECT_EQ(t.find("SEM VALOR FISCAL"), std::string::npos);
  const QStringList codigos = CodigosPDF(nfce_.ArquivoPDF());
  // contains() compares whole entries, so the symbol must carry the note's QR text complete,
  // behind zbarimg's type prefix.
  EXPECT_TRUE(codigos.contains(QString::fromStdString("QR-Code:" + n.infNFeSupl.qrCode))) << codigos.join(' ').toStdString();
  // The same note is laid out without writing a file, to look at the page itself. The assertion on
  // the page count protects the access to pages[0].
  const report::Document doc = nfce_.Documento(n, false, false);
  ASSERT_EQ(doc.pages.size(), 1u) << "one continuous receipt";
  EXPECT_DOUBLE_EQ(doc.pages[0].size.width(), 80);
}

TEST_F(NFCePDF, LarguraDaBobina) {
  // The roll width is set in pixels and the paper is expected in whole millimetres. At 96 pixels
  // to the inch, 302 pixels are 79.9 mm and 219 are 57.9 mm, hence 80 and 58.
  for (const auto& [pixels, mm] : {std::pair{302, 80}, std::pair{219, 58}}) {
    nfce_.LarguraBobina = pixels;
    EXPECT_EQ(nfce_.LarguraPapelMM(), mm);
    EXPECT_DOUBLE_EQ(nfce_.Documento(NFCe(), false, false).pages[0].size.width(), mm);
  }
}

// Every text of the receipt whole on both rolls, with the QR code stacked or beside the
// texts: the access key, the header of the items, the consumer, number, series, dates and
// protocol, read back as the note holds them; the QR code read by zbarimg.
TEST_F(NFCePDF, TextosInteirosNasDuasBobinas) {
  TNFe n = NFCe();
  n.Dest.CNPJCPF = "11144477735";
  n.Dest.xNome = "MARIA DA SILVA";
  // Two widths and two QR positions give four prints of one note, and SCOPED_TRACE names the
  // combination in a failure.
  for (const int largura : {219, 302}) {
    for (const bool lateral : {false, true}) {
      SCOPED_TRACE(std::to_string(largura) + (lateral ? " lateral" : " empilhado"));
      nfce_.LarguraBobina = largura;
      nfce_.ImprimeQRCodeLateral = lateral;
      // The name has to be set on every pass because it serves a single print. Different names
      // also keep the four PDFs apart when the folder is kept.
      nfce_.setNomeDocumento("nfce-" + std::to_string(largura) + (lateral ? "-lateral" : "") + ".pdf");
      const std::string t = Texto(n);
      for (const std::string& esperado :
           {FormatarChaveAcesso(Chave(n)), std::string("Vl Total"), std::string("Vl Unit."),
            std::string("CONSUMIDOR CPF: 111.444.777-35"), std::string("MARIA DA SILVA"),
            "NFC-e nº " + std::string("000001001"), std::string("Série 001"), std::string("10/03/2025 10:20:30"),
            "Protocolo de Autorização: " + n.procNFe.nProt, std::string("Data de Autorização 10/03/2025 10:21:05"),
            std::string("https://www.nfce.fazenda.sp.gov.br/consulta"), std::string("VALOR TOTAL R$")})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
      EXPECT_TRUE(CodigosPDF(nfce_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.infNFeSupl.qrCode)));
    }
  }
}

TEST_F(NFCePDF, AmbienteContingenciaENaoEnviada) {
  std::string t = Texto(NFCe(taHomologacao));
  // Counting, rather than finding, shows that both places print the text; a lost banner would
  // otherwise hide behind the message.
  EXPECT_EQ(Ocorrencias(t, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), 2) << "banner and fiscal message";
  EXPECT_EQ(Ocorrencias(t, "SEM VALOR FISCAL"), 2);

  // This note is written but does not pass through NotaAutorizada, so it gets no protocol. tpEmis
  // is set before Escrever because the emission type is part of the access key.
  TNFe c = NotaBase(65);
  c.Ide.tpEmis = teOffLine;
  Escrever(c);
  QrCodeNFCe(c);
  t = Texto(c);
  EXPECT_EQ(Ocorrencias(t, "EMITIDA EM CONTINGÊNCIA"), 2);
  EXPECT_EQ(Ocorrencias(t, "Pendente de Autorização"), 2);
  EXPECT_NE(t.find(" Via Empresa"), std::string::npos);
  EXPECT_NE(t.find(FormatarChaveAcesso(Chave(c))), std::string::npos) << "a contingency note shows its key";
  // Without this flag the same note printed the company's copy above; the flag changes the copy
  // text alone.
  nfce_.ViaConsumidor = true;
  EXPECT_NE(Texto(c).find(" Via Consumidor"), std::string::npos);

  // Again written and without protocol, but with the emission type NotaBase gave it. That
  // difference turns the pending contingency receipt into one marked as not sent, which leaves out
  // the key.
  TNFe nao = NotaBase(65);
  Escrever(nao);
  QrCodeNFCe(nao);
  t = Texto(nao);
  EXPECT_NE(t.find("NFC-E NÃO ENVIADA PARA SEFAZ"), std::string::npos);
  EXPECT_EQ(t.find(FormatarChaveAcesso(Chave(nao))), std::string::npos);
}

TEST_F(NFCePDF, Consumidor) {
  struct Caso { const char* doc; const char* estrangeiro; const char* esperado; };
  // The length of the document picks the label: 11 digits print as CPF, 14 as CNPJ. The third case
  // fills both fields to show that the foreign id takes precedence over the CPF.
  for (const Caso& c : {Caso{"11144477735", "", "CONSUMIDOR CPF: 111.444.777-35"},
                        Caso{"11222333000181", "", "CONSUMIDOR CNPJ: 11.222.333/0001-81"},
                        Caso{"11144477735", "PASS123", "CONSUMIDOR Id. Estrangeiro: PASS123"},
                        Caso{"", "", "CONSUMIDOR NÃO IDENTIFICADO"}}) {
    TNFe n = NFCe();
    n.Dest.CNPJCPF = c.doc;
    n.Dest.idEstrangeiro = c.estrangeiro;
    // *c.doc is the first character, zero for an empty string, so the unidentified consumer has no
    // name either. The last check of the loop uses the same test to decide whether the name must
    // appear.
    n.Dest.xNome = *c.doc ? "MARIA DA SILVA" : "";
    const std::string t = Texto(n);
    EXPECT_NE(t.find(c.esperado), std::string::npos) << c.esperado;
    EXPECT_EQ(t.find("MARIA DA SILVA") != std::string::npos, *c.doc != 0) << c.esperado;
  }
}

TEST_F(NFCePDF, AjustesDoItemTrocoEResumido) {
  TNFe n = NFCe();
  // p refers to the item inside n, so the values set through it reach the print. They are repeated
  // in the totals, which are not recalculated here.
  TProd& p = n.Det[0].Prod;
  p.vDesc = C("1");
  p.vFrete = C("2");
  p.vOutro = C("3");
  n.Total.ICMSTot.vFrete = C("2");
  n.Total.ICMSTot.vOutro = C("3");
  n.Total.ICMSTot.vDesc = C("1");
  nfce_.vTroco = C("5");
  std::string t = Texto(n);
  EXPECT_EQ(Ocorrencias(t, "Valor Líquido"), 1) << "the net value prints once, on the last adjustment";
  EXPECT_NE(t.find("Acréscimo"), std::string::npos);
  EXPECT_NE(t.find("+3,00"), std::string::npos);
  EXPECT_NE(t.find("25,00"), std::string::npos) << "21 - 1 + 2 + 3";
  EXPECT_NE(t.find("Troco R$"), std::string::npos);
  EXPECT_NE(t.find("5,00"), std::string::npos);
  // A zero change value drops the line from the next print of the same note.
  nfce_.vTroco = {};
  EXPECT_EQ(Texto(n).find("Troco R$"), std::string::npos);

  // The short receipt has its own print method, so the text is read here without Texto. Item lines
  // and their header go, while totals and payment stay.
  nfce_.ImprimirDANFEResumidoPDF(&n);
  t = Junto(TextoPDF(nfce_.ArquivoPDF()));
  EXPECT_EQ(t.find("PARAFUSO"), std::string::npos);
  EXPECT_EQ(t.find("Descrição"), std::string::npos);
  EXPECT_NE(t.find("VALOR TOTAL R$"), std::string::npos);
  EXPECT_NE(t.find("FORMA DE PAGAMENTO"), std::string::npos);
}

// The adjustment rows under the item line, as laid out: label, value and font family.
struct LinhaAjuste {
  QString rotulo, valor, familia;
  double altura;
};
// Collects the rows in layout order, so a test can compare them by position.
std::vector<LinhaAjuste> LinhasDeAjuste(const report::Document& doc) {
  std::vector<LinhaAjuste> r;
  for (const auto& p : doc.pages)
    for (const auto& b : p.bands) {
      // The adjustment rows are the detail bands of level 1; other kinds and levels are passed
      // over.
      if (b.kind != report::BandKind::Detail || b.level != 1) continue;
      std::vector<const report::Label*> l;
      for (const auto& e : b.elements)
        if (const auto* x = dynamic_cast<const report::Label*>(e.get())) l.push_back(x);
      // Only a band with exactly two labels counts, the first taken as the caption and the second
      // as the value. A row laid out with a third label would drop out of the result and show up
      // as a wrong count.
      if (l.size() == 2) r.push_back({l[0]->text, l[1]->text, l[0]->font.family(), b.height});
    }
  return r;
}

TEST_F(NFCePDF, LinhasDeAjusteDoItemDeDozePixelsSemLinhaEmBranco) {
  nfce_.ImprimeDescAcrescItem = true;
  // Twelve pixels at 96 to the inch are 12 × 25.4 / 96 = 3.175 mm, the unit of the band heights.
  const double doze = 12 * 25.4 / 96;
  struct Caso {
    const char* nome;
    const char *desconto, *frete, *outro;
    std::vector<std::pair<QString, QString>> linhas;
  };
  // The expected net value starts from the item's 21,00: less 1 is 20, plus 2 is 22, plus 3 is 25.
  // It stands once, after the last adjustment that is not zero.
  const Caso casos[] = {
      {"discount only", "1", "0", "0", {{"Desconto", "-1,00"}, {"Valor Líquido", "20,00"}}},
      {"discount and freight", "1", "2", "0",
       {{"Desconto", "-1,00"}, {"Frete", "+2,00"}, {"Valor Líquido", "22,00"}}},
      {"discount, freight and other costs", "1", "2", "3",
       {{"Desconto", "-1,00"}, {"Frete", "+2,00"}, {"Acréscimo", "+3,00"}, {"Valor Líquido", "25,00"}}},
  };
  for (const Caso& c : casos) {
    TNFe n = NFCe();
    TProd& p = n.Det[0].Prod;
    p.vDesc = C(c.desconto);
    p.vFrete = C(c.frete);
    p.vOutro = C(c.outro);
    const auto linhas = LinhasDeAjuste(nfce_.Documento(n, false, false));
    // This must stop the test on a mismatch, since the loop indexes c.linhas by the rows found. An
    // extra blank row of two labels would fail here too.
    ASSERT_EQ(linhas.size(), c.linhas.size()) << c.nome;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      EXPECT_EQ(linhas[i].rotulo, c.linhas[i].first) << c.nome << " " << i;
      EXPECT_EQ(linhas[i].valor, c.linhas[i].second) << c.nome << " " << i;
      EXPECT_NEAR(linhas[i].altura, doze, 1e-6) << c.nome << " " << i;
      // True for the freight row and for a net value directly below it. With discount and freight,
      // rows 1 and 2 are Arial; with other costs added, the net value follows "Acréscimo" and only
      // row 1 is. The i > 0 test guards the look at the row before.
      const bool frete = linhas[i].rotulo == QStringLiteral("Frete") ||
                         (i > 0 && linhas[i - 1].rotulo == QStringLiteral("Frete") &&
                          linhas[i].rotulo == QStringLiteral("Valor Líquido"));
      EXPECT_EQ(linhas[i].familia, frete ? QStringLiteral("Arial") : nfce_.FonteLinhaItem.family())
          << c.nome << " " << i << ": the freight rows keep the receipt's font";
    }
  }
}

TEST_F(NFCePDF, ImpressoraECopiasDoComponente) {
  report::PrinterSelection& impressora = report::currentPrinter();
  // The selection is shared beyond this fixture, so a copy is taken here and put back at the end.
  // The checks between are non-fatal, so a failed one still reaches the restore.
  const report::PrinterSelection antes = impressora;
  nfce_.Impressora = "BOBINA-CAIXA-2";
  nfce_.setNumCopias(2);
  Texto(NFCe());
  EXPECT_EQ(impressora.printerName, QStringLiteral("BOBINA-CAIXA-2"));
  EXPECT_EQ(impressora.copies, 2);
  // No printer named: the selection stays.
  nfce_.Impressora.clear();
  // Zero copies works like the empty printer name: the 2 set by the earlier print remains.
  nfce_.setNumCopias(0);
  Texto(NFCe());
  EXPECT_EQ(impressora.printerName, QStringLiteral("BOBINA-CAIXA-2"));
  EXPECT_EQ(impressora.copies, 2);
  impressora = antes;
}

TEST_F(NFCePDF, ItemEmUmaLinhaETributosSeparados) {
  TNFe n = NFCe();
  // The description ends in "LINHA PESADA", so its absence from the text proves the cut, while the
  // beginning must still follow number and code.
  n.Det[0].Prod.xProd = "PASTILHA DE FREIO DIANTEIRA CERAMICA PARA VEICULOS DE PASSEIO LINHA PESADA";
  nfce_.setImprimeEmUmaLinha(true);
  nfce_.ImprimeTributos = trbSeparadamente;
  // The total printed is the sum of the three: 1,00 + 2,00 + 0,50 = 3,50.
  nfce_.vTribFed = C("1");
  nfce_.vTribEst = C("2");
  nfce_.vTribMun = C("0.5");
  const std::string t = Texto(n);
  EXPECT_NE(t.find("001 P1 PASTILHA DE FREIO"), std::string::npos);
  EXPECT_EQ(t.find("LINHA PESADA"), std::string::npos) << "the description is cut to the line";
  EXPECT_NE(t.find("2 UN X 10,50 21,00"), std::string::npos);
  EXPECT_NE(t.find("Tributos Incidentes Lei Federal 12.741/12 - Total R$ 3,50 Federal R$ 1,00 Estadual R$ 2,00 "
                   "Municipal R$ 0,50"),
            std::string::npos);
  // The three amounts are still set, so it is the mode that removes the tax text.
  nfce_.ImprimeTributos = trbNenhum;
  EXPECT_EQ(Texto(n).find("Tributos"), std::string::npos);
}

TEST_F(NFCePDF, QRCodeLateral) {
  nfce_.ImprimeQRCodeLateral = true;
  TNFe n = NFCe();
  n.Dest.CNPJCPF = "11144477735";
  n.Dest.xNome = "MARIA";
  const std::string t = Texto(n);
  EXPECT_NE(t.find("CONSUMIDOR CPF: 111.444.777-35"), std::string::npos);
  EXPECT_NE(t.find("NFC-e nº 000001001"), std::string::npos);
  EXPECT_NE(t.find("Série 001"), std::string::npos);
  EXPECT_TRUE(CodigosPDF(nfce_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.infNFeSupl.qrCode)));
}

TEST_F(NFCePDF, CancelamentoENomes) {
  TNFe n = NFCe();
  n.Dest.CNPJCPF = "11144477735";
  n.Dest.xNome = "MARIA";
  // The flag is cleared right after the print because the same nfce_ goes on to print ordinary
  // receipts below.
  nfce_.Cancelada = true;
  nfce_.ImprimirEVENTOPDF(&n);
  nfce_.Cancelada = false;
  EXPECT_EQ(nfce_.ArquivoPDF(), dir_.path().toStdString() + "/" + Chave(n) + "-cancelado-nfe.pdf");
  const std::string t = Junto(TextoPDF(nfce_.ArquivoPDF()));
  for (const char* esperado : {"DOCUMENTO CANCELADO", "NFC-e CANCELADA", "CNPJ:11222333000181 IE:110042490114",
                               "CONSUMIDOR CPF: 111.444.777-35 MARIA", "Número 000001001 - Série 001",
                               "Emissão 10/03/2025 10:20:30 - Via Estabelecimento", "CHAVE DE ACESSO",
                               "Protocolo de Autorização: 135250000012345 10/03/2025 10:21:05"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_TRUE(CodigosPDF(nfce_.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + n.infNFeSupl.qrCode)));

  // The given extension is replaced: recibo.txt is written as recibo.pdf.
  nfce_.setNomeDocumento("recibo.txt");
  nfce_.ImprimirDANFEPDF(&n);
  EXPECT_EQ(nfce_.ArquivoPDF(), dir_.path().toStdString() + "/recibo.pdf");
  nfce_.ImprimirDANFEPDF(&n);
  EXPECT_EQ(nfce_.ArquivoPDF(), dir_.path().toStdString() + "/" + Chave(n) + "-nfe.pdf") << "the name served one print";

  // Printing to a device leaves ArquivoPDF() at the last file written, and the PDF signature shows
  // that the data went into the buffer.
  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  const std::string antes = nfce_.ArquivoPDF();
  nfce_.ImprimirDANFEPDF(&buf, &n);
  EXPECT_TRUE(buf.data().startsWith("%PDF-"));
  EXPECT_EQ(nfce_.ArquivoPDF(), antes);
}

// The same null note gives two messages: without a linked component that is what is reported, and
// with one linked the missing note is. FAIL() ends the test if no exception comes.
TEST_F(NFCePDF, SemNotaOuSemComponente) {
  try {
    nfce_.ImprimirDANFEPDF(nullptr);
    FAIL();
  } catch (const ERUDaNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente RUDaNFe não atribuído");
  }
  TRUDaNFe nfe;
  nfce_.setRUDaNFe(&nfe);
  try {
    nfce_.ImprimirDANFEPDF(nullptr);
    FAIL();
  } catch (const ERUDaNFeException& e) {
    EXPECT_STREQ(e.what(), "Nenhuma NFC-e carregada para imprimir");
  }
}

// A note without its QR: the component builds it, and the test checks it by the rule.
TEST_F(NFCePDF, QRCodeDoComponente) {
  // The service file is written into this installation before the component is created, so the
  // addresses the receipt prints come from the test's own section.
  fiscal_teste::Instalacao inst;
  testing_support::writeFile(inst.programa / "RUDaNFeServicos.ini",
                             "[NFCe_SP_P]\nURL-QRCode_2.00=https://qr.sp/consulta\nURL-ConsultaNFCe_2.00=https://qr.sp/chave\n"
                             "URL-ConsultaNFCe=https://qr.sp/chave\n");
  TRUDaNFe nfe;
  nfe.Configuracoes().Geral().setCSC("SEGREDO123");
  nfe.Configuracoes().Geral().setIdCSC("1");
  nfe.Configuracoes().Geral().VersaoQRCode = veqr200;
  nfce_.setRUDaNFe(&nfe);
  // QrCodeNFCe is left out on purpose, so the QR text must come from the component and its CSC
  // settings.
  TNFe n = NotaAutorizada(NotaBase(65));
  const std::string t = Texto(n);
  EXPECT_NE(t.find("https://qr.sp/chave"), std::string::npos);
  const QStringList codigos = CodigosPDF(nfce_.ArquivoPDF());
  QString qr;
  // Drops the eight characters of "QR-Code:" to leave the address itself.
  for (const QString& c : codigos)
    if (c.startsWith(QStringLiteral("QR-Code:"))) qr = c.mid(8);
  ASSERT_TRUE(qr.startsWith(QStringLiteral("https://qr.sp/consulta?p="))) << qr.toStdString();
  // What follows "p=" splits at the bars into five fields: key, layout 2, environment 1, CSC id 1
  // and the hash.
  const QStringList campos = qr.mid(qr.indexOf(QStringLiteral("p=")) + 2).split(QLatin1Char('|'));
  ASSERT_EQ(campos.size(), 5);
  EXPECT_EQ(campos[0].toStdString(), Chave(n));
  EXPECT_EQ(campos[1], QStringLiteral("2"));
  EXPECT_EQ(campos[2], QStringLiteral("1"));
  EXPECT_EQ(campos[3], QStringLiteral("1"));
  // The CSC is appended straight after the id, with no bar between. It enters the hash but is not
  // a field of the QR code; the SHA-1 is compared as upper-case hexadecimal.
  const QByteArray base = (campos[0] + "|2|1|1" + "SEGREDO123").toUtf8();
  EXPECT_EQ(campos[4], QString::fromLatin1(QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex().toUpper()));
}

}  // namespace
}  // namespace fiscal
