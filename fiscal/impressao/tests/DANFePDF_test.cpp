// The DANFE layouts, the event and the voiding prints written to PDF and read back with
// pdftotext and zbarimg.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/tests/DANFeTeste.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/report/exports.h"

namespace fiscal {
namespace {

using namespace teste;

using DANFePDF = DANFeTeste;

// The note goes the whole way: NotaAutorizada gives it a protocol, Pdf prints it and returns the
// path, and text and barcodes are read back from that file. A check on the laid-out document alone
// would miss what is lost while writing the PDF.
TEST_F(DANFePDF, RetratoDeNotaAutorizada) {
  TNFe n = NotaAutorizada(NotaCompleta());
  const std::string pdf = Pdf(n);
  // With no document name set, the file is named after the access key with the suffix "-nfe.pdf".
  // Code that looks up a print by key depends on this form.
  EXPECT_EQ(pdf, dir_.path().toStdString() + "/" + Chave(n) + "-nfe.pdf");
  const std::string t = TextoPDF(pdf);
  for (const std::string& esperado :
       {std::string("DANFE"), std::string("DOCUMENTO AUXILIAR DA"), FormatarChaveAcesso(Chave(n)),
        std::string("PROTOCOLO DE AUTORIZAÇÃO DE USO"), std::string("135250000012345 10/03/2025 10:21:05"),
        std::string("Nº 000.001.001"), std::string("SÉRIE 001"), std::string("AUTO PECAS TESTE LTDA"),
        std::string("11.222.333/0001-81"), std::string("CLIENTE DE TESTE"), std::string("111.444.777-35"),
        std::string("VALOR TOTAL DA NOTA"), std::string("DESTINATÁRIO / REMETENTE"),
        std::string("INFORMAÇÕES DO LOCAL DE RETIRADA"), std::string("INFORMAÇÕES DO LOCAL DE ENTREGA"),
        std::string("TRANSPORTES TESTE"), std::string("0 - REMETENTE"),
        std::string("PARAFUSO SEXTAVADO 1"), std::string("CHASSI: 9BWZZZ377VT004251"),
        std::string("Consulta de autenticidade no portal nacional da NF-e"), std::string("INFO FISCO"),
        std::string("Vendedor: JOAO"), std::string("DATA / HORA DA IMPRESSÃO: 11/03/2025 08:00:00 - CAIXA 1"),
        std::string("fl. 1/2")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  // Absence matters as much as presence here: an authorised production note must carry neither the
  // homologation text nor the cancelled mark.
  EXPECT_EQ(t.find("SEM VALOR FISCAL"), std::string::npos);
  EXPECT_EQ(t.find("NF-e CANCELADA"), std::string::npos);
  // The reader puts the symbology before the data, hence the "CODE-128:" prefix. Finding the key
  // in the text proves nothing about the bars, so the barcode is decoded on its own, and a failure
  // lists the codes that were read.
  const QStringList codigos = CodigosPDF(pdf);
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + Chave(n)))) << codigos.join(' ').toStdString();
}

// Every caption and value of the portrait and landscape DANFE fits its box (none prints
// cut), and the captions that were cut read back whole with pdftotext.
TEST_F(DANFePDF, TextosCabemNasCaixasEmRetratoEPaisagem) {
  TNFe n = NotaAutorizada(NotaCompleta());
  for (const auto tipo : {tiRetrato, tiPaisagem}) {
    SCOPED_TRACE(tipo == tiRetrato ? "retrato" : "paisagem");
    danfe_.SetTipoDANFE(tipo);
    // Each text that does not fit is added as a failure of its own, so one run names them all
    // instead of stopping at the first; the scoped trace tells which layout it belongs to.
    for (const std::string& cortado : TextosQueNaoCabem(danfe_.DocumentoDANFE(n, true))) ADD_FAILURE() << cortado;
    const std::string t = Junto(TextoPDF(Pdf(n)));
    // The code column's title in its two lines (pdftotext keeps the page's columns apart).
    for (const char* legenda : {"CÓDIGO DO", "PROD. / SERV.", "FATURA"})
      EXPECT_NE(t.find(legenda), std::string::npos) << legenda;
  }
}

// Each case prints one note and looks for the text its status or environment must give and for one
// it must not. With cStat 135, for example, "NF-e CANCELADA" must be there and "NF-e DENEGADA"
// must not.
TEST_F(DANFePDF, MarcasDeStatusEAmbiente) {
  struct Caso { int cStat; TfscTipoAmbiente amb; bool cancelada; const char* presente; const char* ausente; };
  for (const Caso& c : {Caso{100, taProducao, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", "NF-e CANCELADA"},
                        Caso{135, taProducao, false, "NF-e CANCELADA", "NF-e DENEGADA"},
                        Caso{302, taProducao, false, "NF-e DENEGADA", "NF-e CANCELADA"},
                        Caso{100, taHomologacao, false, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "NF-e CANCELADA"},
                        Caso{0, taProducao, false, "NF-E NÃO ENVIADA PARA SEFAZ", "PROTOCOLO DE AUTORIZAÇÃO DE USO"},
                        Caso{100, taProducao, true, "NF-e CANCELADA", "NF-e DENEGADA"}}) {
    // A fresh note per case, so that neither the environment nor the status of the previous case
    // carries over.
    TNFe n = NotaBase();
    n.Ide.tpAmb = c.amb;
    n = NotaAutorizada(n, c.cStat);
    // Set in each round, also to false, because danfe_ is shared by the cases. The last case pairs
    // it with cStat 100: the mark must win over a status that by itself prints as authorised.
    danfe_.Cancelada = c.cancelada;
    const std::string t = TextoPDF(Pdf(n));
    EXPECT_NE(t.find(c.presente), std::string::npos) << c.cStat << " " << c.presente;
    // Only the cancelled and denied texts are counted. In this layout they appear in two places,
    // so a plain find would still pass if one of them disappeared.
    if (c.cStat == 135 || c.cStat == 302 || c.cancelada)
      EXPECT_EQ(Ocorrencias(t, c.presente), 2) << "over the key box and in the banner";
    EXPECT_EQ(t.find(c.ausente), std::string::npos) << c.cStat << " " << c.ausente;
  }
  // The last case leaves the mark on. It has to be off before the failing print below, or the
  // check after it could not tell a leaked mark from an old one.
  danfe_.Cancelada = false;
  // The cancelled print sets the mark for itself only, also when printing fails (no
  // printer here).
  TNFe n = NotaAutorizada(NotaBase());
  EXPECT_ANY_THROW(danfe_.ImprimirDANFECancelado(&n));
  // The mark was false before the call, so true here would mean that it outlived the exception and
  // would stamp the next valid note as cancelled.
  EXPECT_FALSE(danfe_.Cancelada);
}

// A contingency print carries two Code 128 barcodes: the access key and a second code computed
// from the note's data. The note is not passed through NotaAutorizada, so it has no protocol to
// show in place of that second code.
TEST_F(DANFePDF, ContingenciaComDuasBarras) {
  TNFe n = NotaBase();
  // The emission type is one of the digits of an NF-e access key, so it is set before Escrever and
  // before Chave(n) is read further down.
  n.Ide.tpEmis = teContingencia;
  n.Ide.dhCont = Momento(2025, 3, 10, 9, 0, 0);
  n.Ide.xJust = "SEFAZ FORA DO AR POR MANUTENCAO";
  Escrever(n);
  const std::string pdf = Pdf(n);
  const std::string t = TextoPDF(pdf);
  // The expected code comes from the component's own generator, so the checks below prove that the
  // print agrees with the generator; of the code itself only the length is tested.
  const std::string contingencia = TRUDaNFe::GerarChaveContingencia(n);
  // 36 digits, against the 44 of an access key, which also keeps the two barcodes apart when they
  // are read back.
  EXPECT_EQ(contingencia.size(), 36u);
  EXPECT_NE(t.find("DADOS DA NF-E"), std::string::npos);
  EXPECT_NE(t.find(FormatarChaveAcesso(contingencia)), std::string::npos);
  EXPECT_NE(t.find("DANFE em Contingência - Impresso em decorrência de problemas técnicos"), std::string::npos);
  // The time and the reason are matched as one string to fix their order. The match stops at
  // "SEFAZ FORA DO AR", before the reason ends, so the place where the rest of it falls does not
  // matter.
  EXPECT_NE(t.find("Data / Hora da entrada em contingência: 10/03/2025 09:00:00 Motivo contingência: SEFAZ FORA DO AR"),
            std::string::npos);
  // The search is case-sensitive, so this upper-case sentence is a different text from the
  // mixed-case one checked above; both have to be printed.
  EXPECT_NE(t.find("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS"), std::string::npos);
  const QStringList codigos = CodigosPDF(pdf);
  // Both codes must decode from the same file; finding only one would mean that the other is
  // missing or unreadable.
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + Chave(n)))) << codigos.join(' ').toStdString();
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + contingencia))) << codigos.join(' ').toStdString();
}

// One entry more than the box takes: D001 to D060 stay in the box and D061 moves on to the
// additional data. No entry may be dropped at that border.
TEST_F(DANFePDF, SessentaEUmaDuplicatasTodasImpressas) {
  TNFe n = NotaBase();
  for (int i = 1; i <= 61; ++i) {
    TDupCollectionItem& d = n.Cobr.Dup.New();
    // The zero padding keeps the numbers apart in a text search: an unpadded "D6" would also be
    // found inside "D60". Date and value are the same in all 61 entries, so the number alone
    // identifies one.
    d.nDup = "D" + IntToStrZeros(i, 3);
    d.dVenc = Momento(2025, 4, 1);
    d.vDup = C("1.5");
  }
  n = NotaAutorizada(n);
  const std::string t = TextoPDF(Pdf(n));
  // This only proves that each number is printed somewhere on the document; where the overflow
  // goes is checked next.
  for (int i = 1; i <= 61; ++i) EXPECT_NE(t.find("D" + IntToStrZeros(i, 3)), std::string::npos) << i;
  // D061 follows the title directly, which shows that the continuation starts at the 61st entry
  // and repeats none from the box.
  EXPECT_NE(t.find("DUPLICATAS (CONTINUAÇÃO): D061 01/04/2025 R$ 1,50"), std::string::npos);
}

TEST_F(DANFePDF, DoisVolumesEColunaDeDescontoOculta) {
  TNFe n = NotaCompleta();
  // NotaCompleta already has a volume, the "CAIXA" searched for below, so this one is the second.
  TVolCollectionItem& v2 = n.Transp.Vol.New();
  v2.qVol = 3;
  v2.esp = "PALETE";
  v2.pesoB = C("250.5");
  n = NotaAutorizada(n);
  std::string t = TextoPDF(Pdf(n));
  EXPECT_NE(t.find("CAIXA"), std::string::npos);
  EXPECT_NE(t.find("PALETE"), std::string::npos);
  // Weights print with three decimals: 250.5 becomes "250,500". The "11,250" below is the first
  // volume's gross weight, which the second volume must not replace.
  EXPECT_NE(t.find("250,500"), std::string::npos);
  EXPECT_NE(t.find("11,250"), std::string::npos);
  // A note without discount: the column shows by default and hides with idaiComValor.
  TNFe s = NotaAutorizada(NotaBase());
  // The word is counted because the taxes box prints it in either setting, so a plain find could
  // not see the column go.
  EXPECT_EQ(Ocorrencias(TextoPDF(Pdf(s)), "DESCONTO"), 2) << "the taxes box and the item column";
  // The same note is printed again with only this setting changed, so the drop from 2 to 1 can
  // come from nothing else.
  danfe_.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_EQ(Ocorrencias(TextoPDF(Pdf(s)), "DESCONTO"), 1) << "only the taxes box keeps its discount";
}

// Items and additional text overflow in the same note, which is where the two continuations could
// push each other out or print something twice.
TEST_F(DANFePDF, ItensEmVariasPaginasEDadosAdicionaisContinuados) {
  TNFe n = NotaBase();
  // The loop starts at 2 because the base note already has its first item; the note ends up with
  // 80.
  for (int i = 2; i <= 80; ++i) ItemSimples(n, i);
  std::string longo;
  // Numbered words make a loss or a repetition at the break visible. "FIM" closes the text, so
  // finding it shows that the end was reached.
  for (int i = 0; i < 120; ++i) longo += "PALAVRA" + std::to_string(i) + " ";
  n.InfAdic.infCpl = longo + "FIM";
  n = NotaAutorizada(n);
  // The laid-out document supplies the page count for the checks below. It comes from the same
  // note and settings as the PDF, so the expected "fl. 1/N" follows the layout instead of a fixed
  // number.
  const report::Document doc = danfe_.DocumentoDANFE(n, true);
  ASSERT_GE(doc.pages.size(), 2u);
  const std::string t = TextoPDF(Pdf(n));
  EXPECT_NE(t.find("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);
  // The continuation's title contains the same words as the box's title, so one box and one
  // continuation give 2; a third would be a repeated box.
  EXPECT_EQ(Ocorrencias(t, "INFORMAÇÕES COMPLEMENTARES"), 2) << "the box on page 1 and the continuation";
  EXPECT_NE(t.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(t.find("PARAFUSO SEXTAVADO 80"), std::string::npos);
  EXPECT_NE(t.find("FIM"), std::string::npos);
  // The highest number is used because no other word contains it. "PALAVRA11" would also match
  // PALAVRA110 to PALAVRA119.
  EXPECT_EQ(Ocorrencias(t, "PALAVRA119"), 1) << "the split word prints once";
  EXPECT_NE(t.find("fl. 1/" + std::to_string(doc.pages.size())), std::string::npos);
  EXPECT_EQ(Ocorrencias(t, "RECEBEMOS DE"), 1) << "the stub on the first page only";
  // The caption belongs to the header, which is repeated on each page, so its count must equal the
  // number of pages.
  EXPECT_EQ(Ocorrencias(t, "CHAVE DE ACESSO"), static_cast<int>(doc.pages.size()));
}

TEST_F(DANFePDF, ColecaoEmArquivosEmUmStream) {
  TRUDaNFe nfe;
  danfe_.setRUDaNFe(&nfe);
  for (int i = 0; i < 3; ++i) {
    TNFe n = NotaBase();
    // 2001, 2002 and 2003 print as "000.002.001" to "000.002.003", which is how each file is
    // matched to its note below.
    n.Ide.nNF = 2001 + i;
    nfe.NotasFiscais.Add().NFe() = NotaAutorizada(n);
  }
  // A null note means the whole loaded collection; a pointer prints just that note, as further
  // down.
  danfe_.ImprimirDANFEPDF(nullptr);
  // ArquivoPDF returns the paths of a collection as one string separated by CR LF, in the order of
  // the notes.
  QStringList nomes = QString::fromStdString(danfe_.ArquivoPDF()).split(QStringLiteral("\r\n"));
  // Fatal on purpose: the loop below indexes the list and must not run on a shorter one.
  ASSERT_EQ(nomes.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(TextoPDF(nomes[i].toStdString()).find("Nº 000.002.00" + std::to_string(i + 1)), std::string::npos);
  }
  // One name for a collection: one file per note, and the name is spent by that print.
  danfe_.setNomeDocumento("lote");
  danfe_.ImprimirDANFEPDF(nullptr);
  nomes = QString::fromStdString(danfe_.ArquivoPDF()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(nomes.size(), 3);
  // A set drops duplicates, so a size of 3 proves distinct names. With equal names each note would
  // overwrite the file of the one before.
  EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(nomes[i].contains(QStringLiteral("lote-"))) << nomes[i].toStdString();
    EXPECT_NE(TextoPDF(nomes[i].toStdString()).find("Nº 000.002.00" + std::to_string(i + 1)), std::string::npos);
  }
  // The name served one print only. A name left behind would be used again by the next print,
  // which is why it is set anew for the single note below.
  EXPECT_EQ(danfe_.NomeDocumento(), "");
  danfe_.setNomeDocumento("unica.pdf");
  const TNFe& primeira = nfe.NotasFiscais[0].NFe();
  danfe_.ImprimirDANFEPDF(&primeira);
  // For a single note the name is used as given: no "lote-"-style suffix is added, and an
  // extension already present is not doubled.
  EXPECT_EQ(danfe_.ArquivoPDF(), dir_.path().toStdString() + "/unica.pdf");

  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  // The stream overload with a null note puts the three notes into one document, unlike the file
  // overload above, which writes one file per note.
  danfe_.ImprimirDANFEPDF(&buf, nullptr);
  // The readers work on a file path, so the stream's bytes are first saved to disk. The file is
  // closed before it is read, so that no buffered bytes are missing.
  const QString arquivo = dir_.filePath(QStringLiteral("stream.pdf"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(buf.data());
  f.close();
  const std::string t = TextoPDF(arquivo.toStdString());
  for (int i = 1; i <= 3; ++i) EXPECT_NE(t.find("Nº 000.002.00" + std::to_string(i)), std::string::npos) << i;
  EXPECT_EQ(Ocorrencias(t, "%PDF"), 0);
  // Three PDFs simply written one after another would bring a "%PDF-" header each, and a viewer
  // would not show them as one document.
  EXPECT_EQ(QString::fromLatin1(buf.data()).count(QStringLiteral("%PDF-")), 1) << "one valid PDF in the stream";
}

TEST_F(DANFePDF, FalhaDoPDFERelatadaEArquivoLimpo) {
  TNFe n = NotaAutorizada(NotaBase());
  // A successful print comes first, so that ArquivoPDF holds a name. Without it the check at the
  // end would pass even if the failure cleared nothing.
  Pdf(n);
  ASSERT_FALSE(danfe_.ArquivoPDF().empty());
  QFile bloqueio(dir_.filePath(QStringLiteral("arquivo")));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  // The output path runs through a regular file: "arquivo" exists as a file, so the folder
  // "arquivo/sub/" cannot be created beneath it. This makes the print fail without relying on
  // folder permissions.
  danfe_.setPathPDF(dir_.filePath(QStringLiteral("arquivo")).toStdString() + "/sub/");
  EXPECT_ANY_THROW(danfe_.ImprimirDANFEPDF(&n));
  EXPECT_EQ(danfe_.ArquivoPDF(), "") << "a failed print leaves no old name to mail";
}

TEST_F(DANFePDF, PaisagemESimplificado) {
  TNFe n = NotaAutorizada(NotaCompleta());
  danfe_.SetTipoDANFE(tiPaisagem);
  std::string pdf = Pdf(n);
  const report::Document paisagem = danfe_.DocumentoDANFE(n, true);
  // The page's shape proves the layout, which the text alone would not, since both full layouts
  // share much of it.
  EXPECT_GT(paisagem.pages.front().size.width(), paisagem.pages.front().size.height());
  std::string t = TextoPDF(pdf);
  EXPECT_NE(t.find(FormatarChaveAcesso(Chave(n))), std::string::npos);
  const QStringList codigos = CodigosPDF(pdf);
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + Chave(n)))) << codigos.join(' ').toStdString();
  // MANTER_PDF only adds a copy under a fixed name for looking at by eye; no check depends on it.
  // The copy is made before the same note is printed again in the simplified layout.
  if (qEnvironmentVariableIsSet("MANTER_PDF")) QFile::copy(QString::fromStdString(pdf), dir_.filePath("paisagem.pdf"));

  danfe_.SetTipoDANFE(tiSimplificado);
  // Added after the note was authorised and still expected in the print below as "InfAd: GARANTIA
  // 90 DIAS".
  n.Det[0].infAdProd = "GARANTIA 90 DIAS";
  pdf = Pdf(n);
  t = TextoPDF(pdf);
  for (const char* esperado : {"DANFE Simplificado da NF-e", "Protocolo de Autorização", "Número: 000.001.001 - Série: 001",
                               "Emissão: 10/03/2025 10:20:30", "InfAd: GARANTIA 90 DIAS", "Qtde Total de Itens",
                               "Valor aprox. dos tributos: 4,10", "DUPLICATAS", "EMISSÃO NORMAL"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  EXPECT_TRUE(CodigosPDF(pdf).contains(QString::fromStdString("CODE-128:" + Chave(n))));
  // The status is tested in the simplified layout too, since danfe_ is still set to it here.
  TNFe c = NotaAutorizada(NotaBase(), 135);
  EXPECT_NE(TextoPDF(Pdf(c)).find("NF-e CANCELADA"), std::string::npos) << "one status table for every layout";
}

// A note issued for the landscape or simplified DANFE prints in that layout whatever the
// component's setting; a portrait note prints in the component's setting.
TEST_F(DANFePDF, LayoutPeloTpImpDaNotaOuPeloComponente) {
  const struct {
    TfscTipoImpressao tpImp, componente;
    const char* esperado;
  } casos[] = {
      {tiPaisagem, tiRetrato, "paisagem"},          {tiSimplificado, tiRetrato, "simplificado"},
      {tiRetrato, tiRetrato, "retrato"},            {tiRetrato, tiPaisagem, "paisagem"},
      {tiRetrato, tiSimplificado, "simplificado"},  {tiPaisagem, tiSimplificado, "paisagem"},
  };
  for (const auto& k : casos) {
    TNFe n = NotaAutorizada(NotaCompleta());
    // The note's own layout is overwritten in each case, so whatever NotaCompleta brings has no
    // influence.
    n.Ide.tpImp = k.tpImp;
    danfe_.SetTipoDANFE(k.componente);
    const std::string t = TextoPDF(Pdf(n));
    const report::Document d = danfe_.DocumentoDANFE(n, true);
    // The layout is recognised from the output: a page wider than tall is landscape, otherwise the
    // simplified title decides, and what remains counts as portrait. For {tiPaisagem,
    // tiSimplificado} the wide page gives "paisagem", so the note's choice wins over the
    // component's.
    const bool paisagem = d.pages.front().size.width() > d.pages.front().size.height();
    const bool simplificado = t.find("DANFE Simplificado da NF-e") != std::string::npos;
    const std::string lido = paisagem ? "paisagem" : simplificado ? "simplificado" : "retrato";
    EXPECT_EQ(lido, k.esperado) << "tpImp " << int(k.tpImp) << ", componente " << int(k.componente);
  }
}

// No note is loaded here, so the values expected in the print can come only from the event and its
// return.
TEST_F(DANFePDF, EPECMostraORegistroNaDescricao) {
  TRUDaNFe nfe;
  danfe_.setRUDaNFe(&nfe);
  TItemEvento& e = nfe.EventoNFe.New();
  e.InfEvento.chNFe = "35250211222333000181550010000077771123456785";
  e.InfEvento.tpEvento = teEPECNFe;
  TDetEvento& d = e.InfEvento.detEvento;
  d.dhEmi = Momento(2025, 2, 11, 8, 55, 0);
  d.IE = "110042490114";
  d.dest.UF = "RJ";
  d.dest.CNPJCPF = "11144477735";
  // The raw integer has four decimal places: 12345000 is 1234.5 and prints as "R$ 1.234,50";
  // 2222000 is 222.2 and prints as "R$ 222,20".
  d.vNF = rtl::Decimal::fromRaw(12345000);
  d.vICMS = rtl::Decimal::fromRaw(2222000);
  e.RetInfEvento.cStat = 136;
  e.RetInfEvento.nProt = "891250000012345";
  danfe_.ImprimirEVENTOPDF(nullptr);
  // With a single event ArquivoPDF holds one path and needs no splitting.
  const std::string t = TextoPDF(danfe_.ArquivoPDF());
  for (const char* esperado : {"EPEC", "DESCRIÇÃO", "11/02/2025 08:55:00", "110042490114", "111.444.777-35", "UF RJ",
                               "R$ 1.234,50", "R$ 222,20", "891250000012345"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
}

// One print covers two events: a correction letter whose note is loaded and a cancellation whose
// note is not. The voiding follows, with its data taken from the web service's return.
TEST_F(DANFePDF, EventosEInutilizacao) {
  TRUDaNFe nfe;
  danfe_.setRUDaNFe(&nfe);
  TNFe n = NotaAutorizada(NotaBase());
  nfe.NotasFiscais.Add().NFe() = n;
  TItemEvento& cce = nfe.EventoNFe.New();
  // The same key as the loaded note. This match lets the print show the issuer and the recipient,
  // which the event itself does not carry here.
  cce.InfEvento.chNFe = Chave(n);
  cce.InfEvento.tpEvento = teCCe;
  cce.InfEvento.tpAmb = taProducao;
  cce.InfEvento.dhEvento = Momento(2025, 3, 12, 9, 30, 0);
  cce.InfEvento.detEvento.xCorrecao = "PESO BRUTO 12 KG;PESO LIQUIDO 10 KG";
  cce.InfEvento.detEvento.setxCondUso("");
  cce.RetInfEvento.cStat = 135;
  cce.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
  cce.RetInfEvento.nProt = "135250000099999";
  TItemEvento& canc = nfe.EventoNFe.New();
  // The key of a note that is not in the collection. Digits 26 to 34 hold the note's number,
  // 000007777, and the print must still show it as "000.007.777".
  canc.InfEvento.chNFe = "35250211222333000181550010000077771123456785";
  canc.InfEvento.tpEvento = teCancelamento;
  canc.InfEvento.detEvento.xJust = "CLIENTE DESISTIU DA COMPRA";
  danfe_.ImprimirEVENTOPDF(nullptr);
  const QStringList nomes = QString::fromStdString(danfe_.ArquivoPDF()).split(QStringLiteral("\r\n"));
  ASSERT_EQ(nomes.size(), 2);
  EXPECT_TRUE(nomes[0].endsWith(QStringLiteral("-procEventoNFe.pdf")));
  // The files follow the order of the events, so the first is the correction letter and the second
  // the cancellation.
  std::string t = TextoPDF(nomes[0].toStdString());
  for (const std::string& esperado :
       {std::string("CARTA DE CORREÇÃO ELETRÔNICA"), std::string("CONDIÇÕES DE USO"), std::string("PESO BRUTO 12 KG"),
        std::string("PESO LIQUIDO 10 KG"), std::string("135 - Evento registrado e vinculado a NF-e"),
        std::string("000.001.001"), std::string("03/25"), std::string("AUTO PECAS TESTE LTDA"),
        std::string("CLIENTE DE TESTE"), std::string("PRODUÇÃO"), std::string("12/03/2025 09:30:00")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  // Each kind of event prints only its own blocks: the justification belongs to the cancellation,
  // the conditions of use to the correction letter, whose counterpart check stands below.
  EXPECT_EQ(t.find("JUSTIFICATIVA"), std::string::npos);
  EXPECT_TRUE(CodigosPDF(nomes[0].toStdString()).contains(QString::fromStdString("CODE-128:" + Chave(n))));
  t = TextoPDF(nomes[1].toStdString());
  EXPECT_NE(t.find("CANCELAMENTO DE NF-E"), std::string::npos);
  EXPECT_NE(t.find("CLIENTE DESISTIU DA COMPRA"), std::string::npos);
  EXPECT_NE(t.find("000.007.777"), std::string::npos);
  EXPECT_EQ(t.find("EMITENTE"), std::string::npos) << "no note of that key is loaded";
  EXPECT_EQ(t.find("CONDIÇÕES DE USO"), std::string::npos);

  nfe.InutNFe.xJust = "NUMERACAO PULADA POR FALHA";
  // Only the justification comes from the request; range, status and protocol are read from this
  // return, so filling it in replaces a call to the service.
  TRetInutNFe& ret = nfe.WebServices().Inutilizacao.Retorno;
  // The test sets no environment, so the "HOMOLOGAÇÃO - SEM VALOR FISCAL" expected below comes
  // from the defaults of a new TRUDaNFe.
  ret.cUF = 35;
  ret.ano = 25;
  ret.modelo = 55;
  ret.serie = 1;
  ret.nNFIni = 15;
  ret.nNFFin = 20;
  ret.cStat = 102;
  ret.xMotivo = "Inutilizacao de numero homologado";
  ret.nProt = "135250000077777";
  danfe_.ImprimirINUTILIZACAOPDF(nullptr);
  t = TextoPDF(danfe_.ArquivoPDF());
  for (const char* esperado : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "15 a 20", "102 - Inutilizacao de numero homologado",
                               "NUMERACAO PULADA POR FALHA", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "135250000077777"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
}

}  // namespace
}  // namespace fiscal

namespace fiscal {
namespace {

using namespace teste;

// The page of the first band of kind `k` (0-based), -1 when none.
int PaginaDe(const report::Document& d, report::BandKind k) {
  // The scan stops at the first page with such a band, so one that repeats on later pages is
  // reported only where it starts.
  for (std::size_t i = 0; i < d.pages.size(); ++i)
    if (!d.pages[i].bandsOf(k).empty()) return static_cast<int>(i);
  // Page 0 is a valid answer, so "none" needs a value outside the range; the test checks for it
  // before comparing pages.
  return -1;
}

TEST_F(DANFePDF, ContinuacaoDosDadosAdicionaisEmPaginaPropria) {
  // Three items and a long text: the continuation would fit on page 1 below the items.
  TNFe n = NotaBase();
  ItemSimples(n, 2);
  ItemSimples(n, 3);
  std::string longo;
  for (int i = 0; i < 160; ++i) longo += "PALAVRA" + std::to_string(i) + " ";
  n.InfAdic.infCpl = longo + "FIM";
  n = NotaAutorizada(n);
  // Both settings are tried in both full layouts. The Summary band holds the continuation: with
  // false it must open page 2 (index 1) although page 1 has room, with true it stays on page 1 and
  // no second page appears.
  for (const TfscTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    danfe_.SetTipoDANFE(tipo);
    for (const bool naPrimeira : {false, true}) {
      danfe_.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = naPrimeira;
      const report::Document doc = danfe_.DocumentoDANFE(n, true);
      ASSERT_GE(PaginaDe(doc, report::BandKind::Summary), 0) << tipo;
      EXPECT_EQ(PaginaDe(doc, report::BandKind::Summary), naPrimeira ? 0 : 1) << tipo << " " << naPrimeira;
      EXPECT_EQ(doc.pages.size(), naPrimeira ? 1u : 2u) << tipo << " " << naPrimeira;
      // Three Detail bands, one per item, on page 1: moving the continuation must not drag items
      // along.
      EXPECT_EQ(doc.pages[0].bandsOf(report::BandKind::Detail).size(), 3u) << "every item on page 1";
      if (!naPrimeira) {
        EXPECT_TRUE(doc.pages[1].bandsOf(report::BandKind::PageFooter).empty()) << "the box of page 1 only";
        // The text is read back only for the two-page result, where the break could lose or repeat
        // words; "PALAVRA159" is the last numbered one.
        const std::string t = TextoPDF(Pdf(n));
        EXPECT_EQ(Ocorrencias(t, "PALAVRA159"), 1);
        EXPECT_NE(t.find("FIM"), std::string::npos);
      }
    }
  }
  danfe_.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
}

TEST_F(DANFePDF, TituloEPalavrasChaveDosPDFs) {
  TNFe n = NotaBase();
  n.Total.ICMSTot.vNF = C("1234.5");
  n = NotaAutorizada(n);
  // The part shared by the prints. The total is appended per check, because a voiding must not
  // show it. The recipient's document goes in without its mask.
  const std::string chaves =
      "Número:000.001.001; Data de emissão: 10/03/2025; Destinatário: CLIENTE DE TESTE; CNPJ: 11144477735";
  for (const TfscTipoImpressao tipo : {tiRetrato, tiPaisagem, tiSimplificado}) {
    danfe_.SetTipoDANFE(tipo);
    // Informacoes returns the title and the keywords as a pair. They are document properties, so
    // reading the page text would not show them.
    const auto [titulo, palavras] = Informacoes(Pdf(n));
    EXPECT_EQ(titulo, "DANFE - Nota fiscal nº 000.001.001") << tipo;
    EXPECT_EQ(palavras, chaves + "; Valor total: 1.234,50") << tipo;
  }
  danfe_.SetTipoDANFE(tiRetrato);

  TRUDaNFe nfe;
  danfe_.setRUDaNFe(&nfe);
  TItemEvento& e = nfe.EventoNFe.New();
  e.InfEvento.chNFe = Chave(n);
  e.InfEvento.tpEvento = teCCe;
  e.InfEvento.dhEvento = Momento(2025, 3, 12, 9, 0, 0);
  e.InfEvento.detEvento.xCorrecao = "CORRIGE O ENDERECO";
  // The note is passed by pointer while the new TRUDaNFe has none loaded, so title and keywords
  // can come only from the argument.
  danfe_.ImprimirEVENTOPDF(&n);
  auto [tEvento, pEvento] = Informacoes(danfe_.ArquivoPDF());
  EXPECT_EQ(tEvento, "Evento - Nota fiscal nº 000.001.001");
  EXPECT_EQ(pEvento, chaves + "; Valor total: 1.234,50");

  nfe.InutNFe.xJust = "NUMERACAO PULADA POR FALHA";
  danfe_.ImprimirINUTILIZACAOPDF(&n);
  auto [tInut, pInut] = Informacoes(danfe_.ArquivoPDF());
  EXPECT_EQ(tInut, "Inutilização - Nota fiscal nº 000.001.001");
  EXPECT_EQ(pInut, chaves) << "no total on a voiding";
  // With neither an argument nor a loaded note there is nothing to describe, and the keywords must
  // be empty instead of keeping those of the print before.
  danfe_.ImprimirINUTILIZACAOPDF(nullptr);
  EXPECT_EQ(Informacoes(danfe_.ArquivoPDF()).second, "") << "without a note, no keywords";
}

// The visible labels of the first page that print `texto`, placed on the page.
std::vector<QRectF> NaPrimeiraPagina(const report::Document& d, const QString& texto) {
  // The text is compared whole, so a longer label that contains it does not count. An element's
  // rectangle is relative to its band, hence the shift by the band's origin.
  std::vector<QRectF> r;
  for (const auto& b : d.pages.at(0).bands)
    for (const auto& e : b.elements)
      if (const auto* l = dynamic_cast<const report::Label*>(e.get()); l && l->visible && l->text == texto)
        r.push_back(l->rect.translated(b.origin));
  return r;
}

TEST_F(DANFePDF, CamposAlinhadosAEsquerdaMaisEstreitosNoPDF) {
  const TNFe n = NotaAutorizada(NotaCompleta());
  // Ten units at 96 to the inch, in millimetres: 10 * 25.4 / 96 is about 2.646.
  const double dezUnidades = 10 * 25.4 / 96;  // mm
  struct Caso {
    TfscTipoImpressao tipo;
    const char* texto;
    double perde;  // mm the field gives up in the PDF
  };
  const Caso casos[] = {
      {tiRetrato, "VENDA DE MERCADORIA", dezUnidades},  // nature of the operation
      {tiRetrato, "110042490114", dezUnidades},         // issuer's state registration
      {tiRetrato, "1/2", dezUnidades},                  // volume numbering
      {tiRetrato, "11,250", 0},                         // gross weight: right-aligned
      {tiRetrato, "135250000012345 10/03/2025 10:21:05", 0},  // protocol: centred
      {tiPaisagem, "VENDA DE MERCADORIA", dezUnidades},
      {tiPaisagem, "110042490114", dezUnidades},
      {tiPaisagem, "1/2", dezUnidades},
      {tiPaisagem, "11,250", 0},
      {tiPaisagem, "135250000012345 10/03/2025 10:21:05", 0},
      {tiSimplificado, "Emissão: 10/03/2025 10:20:30", 0},  // the simplified form has no boxes
  };
  for (const Caso& c : casos) {
    danfe_.SetTipoDANFE(c.tipo);
    const QString texto = QString::fromUtf8(c.texto);
    // The second argument chooses the target: true lays out for the PDF, false for the printer.
    // Note and layout are equal in both, so a difference in width comes from the target alone.
    const auto noPDF = NaPrimeiraPagina(danfe_.DocumentoDANFE(n, true), texto);
    const auto impresso = NaPrimeiraPagina(danfe_.DocumentoDANFE(n, false), texto);
    // Exactly one match is required; with two, the widths compared below could belong to different
    // fields.
    ASSERT_EQ(noPDF.size(), 1u) << c.tipo << " " << c.texto;
    ASSERT_EQ(impresso.size(), 1u) << c.tipo << " " << c.texto;
    // Printer width minus PDF width: about 2.646 mm for a left-aligned field and 0 for the others.
    // The tolerance only absorbs floating-point error.
    EXPECT_NEAR(impresso[0].width() - noPDF[0].width(), c.perde, 1e-6) << c.tipo << " " << c.texto;
    // With the left edge fixed, the lost width comes off the right side and the text starts at the
    // same place in both outputs.
    EXPECT_DOUBLE_EQ(noPDF[0].left(), impresso[0].left()) << "the left edge stays: " << c.texto;
    EXPECT_DOUBLE_EQ(noPDF[0].top(), impresso[0].top()) << c.texto;
    // The narrower field must still show its whole text in the PDF.
    EXPECT_NE(Junto(TextoPDF(Pdf(n))).find(c.texto), std::string::npos) << c.tipo << " " << c.texto;
  }
  danfe_.SetTipoDANFE(tiRetrato);
}

}  // namespace
}  // namespace fiscal
