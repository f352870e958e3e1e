// The fiscal export over the documents an installation stores: the names and the size as
// shown (1,234,567 bytes as 1.234 MB), the six folders always made and each kind's files
// (a CF-e numbered 000000 skipped), the archive read back with libzip, retention of this
// company's archives only, and the cloud copy to the loopback FTP server over verified
// TLS, the old archive replaced only once the upload is complete; the screen's refusal
// with nothing chosen and its mail through the loopback SMTP server.
#include <zip.h>

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <set>

#include "access/Logado.h"
#include "fiscalscreens/DFeExportar.h"
#include "fiscalscreens/FDFeExportar.h"
#include "platform/net/ftp.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/sat/fscCFeCanc.h"
#include "lib/LogotipoFiscal.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/CancelamentoVenda.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

using namespace configfiscal;
namespace fs = std::filesystem;

// Returns the entry names as a set, since their order in the archive does not matter. An archive
// that cannot be opened gives an empty set, so the caller's look-ups fail instead of the helper.
std::set<std::string> entradasZip(const fs::path& arquivo) {
  int erro = 0;
  zip_t* z = zip_open(arquivo.c_str(), ZIP_RDONLY, &erro);
  std::set<std::string> r;
  if (!z) return r;
  // The names belong to the open archive, so they are copied into the set before zip_close.
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r.insert(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  zip_close(z);
  return r;
}

// The text pdftotext reads from a PDF.
std::string TextoDoPDF(const fs::path& pdf) {
  testing_support::TempDir d;
  const fs::path txt = d.path() / "t.txt";
  // The quotes are needed because the exported names contain spaces, and -layout keeps texts that
  // share a line together.
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'";
  // A failed conversion gives an empty text, which then fails the caller's search.
  if (std::system(cmd.c_str()) != 0) return {};
  return testing_support::readFile(txt);
}

// Lists regular files only, as paths relative to the folder with forward slashes. Empty folders do
// not show up, so a tree with just its subfolders gives an empty list.
std::vector<std::string> arquivos(const fs::path& pasta) {
  std::vector<std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) r.push_back(fs::relative(e.path(), pasta).generic_string());
  // Directory iteration has no defined order, so the list is sorted to be comparable with a
  // literal one.
  std::sort(r.begin(), r.end());
  return r;
}

TEST(DFeNomes, NamesAndSizeAsShown) {
  const auto n = NomesExportacao("/inst", "11222333000181", {2026, 3, 1}, {2026, 3, 31});
  EXPECT_EQ(n.proposto, "DFe 11222333000181 01-03-2026 a 31-03-2026");
  EXPECT_EQ(n.assunto, n.proposto);
  EXPECT_EQ(n.pasta, fs::path("/inst/Exportacao DFe/DFe 11222333000181 01-03-2026 a 31-03-2026"));
  // The archive lies beside the export folder, not in it, so removing the folder after packing
  // leaves the archive. Its name has underscores where the folder has spaces.
  EXPECT_EQ(n.arquivo, fs::path("/inst/Exportacao DFe/DFe_11222333000181_01-03-2026_a_31-03-2026.zip"));
  EXPECT_EQ(n.remoto, "DFe_11222333000181_01-03-2026_a_31-03-2026.zip");
  EXPECT_EQ(n.antigo, "DFe_11222333000181_01-03-2026_a_31-03-2026_Old.zip");
  // The size is cut, not rounded: 1,999,999 bytes give 1.999, and 999 bytes, less than a
  // thousandth, give 0.000.
  const std::pair<std::uintmax_t, const char*> tamanhos[] = {
      {1234567, "1.234"}, {999, "0.000"}, {1000000, "1.000"}, {1999999, "1.999"}, {0, "0.000"}};
  for (const auto& [b, t] : tamanhos) EXPECT_EQ(TamanhoMB(b), t) << b;
}

TEST(DFeRetencao, OnlyThisCompanysOldestArchivesGo) {
  std::vector<ArquivoRemoto> l;
  // Thirteen archives with times 1001 to 1013. Twelve are kept, so just the first, with the
  // smallest time, has to go.
  for (int i = 1; i <= 13; ++i) l.push_back({"DFe_11222333000181_" + std::to_string(i) + ".zip", 1000 + i});
  l.push_back({"DFe_99888777000166_a.zip", 1});  // another company, older than all
  l.push_back({"leia.txt", 2});
  EXPECT_EQ(ArquivosAntigos(l, "11222333000181"), std::vector<std::string>{"DFe_11222333000181_1.zip"});
  // With twelve left the limit is met exactly and nothing is listed, although the other company's
  // archive is still older.
  l.erase(l.begin());
  EXPECT_TRUE(ArquivosAntigos(l, "11222333000181").empty());
}

// Gives each test one NF-e really issued through the sales code and dated 10 March, a CF-e
// numbered 000000 on the last day of the range, and a purchase dated one day after it. The tests
// build the expected file names from num_ and chave_.
class DFe : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    const auto numero = venda(clienteFiscal(), {{produtoFiscal("PASTILHA DE FREIO"), "100.00"}});
    pagamento(numero, "DINHEIRO", "100.00");
    // The answer is queued before the call because issuing asks its question while it runs.
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), vendas::fiscal::Resultado::Emitida)
        << s_.lastText();
    // Number and key are taken from the stored document, so the expected names follow whatever the
    // issue produced.
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E");
    ASSERT_TRUE(a);
    num_ = a->numFiscal;
    chave_ = vendas::fiscal::ChaveDoXml(a->xml);
    // The note is moved into the exported range. There is no WHERE, so this has to run before the
    // CF-e row with its own date is inserted.
    c().execute("UPDATE tarquivofiscal SET Data = '2026-03-10'");
    c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
                "('NC', '000009', 'CF-E', '000000', '<CFe/>', '2026-03-31')");
    // The purchase reuses the XML of the issued note, so its file name carries the same key, and
    // only its date keeps it out of the range.
    c().execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
                "('CPR', '000001', 'NF-E', '000000777', :pX, '2026-04-01')",
                {{"pX", a->xml}});
    // Clears the messages of the issue, so that a test sees only those of the export.
    s_.clear();
  }
  std::string num_, chave_;
  testing_support::TempDir pasta_;
  // Both ends belong to the range: the row of 31 March is still selected.
  const rtl::Date d1_{2026, 3, 1}, d2_{2026, 3, 31};
};

TEST_F(DFe, EachKindsFilesInTheTreeAndTheArchiveReadBack) {
  // The flags stand for the sales' NF-e, NFC-e, NFS-e and CF-e, then the complementary notes and
  // the purchases. Here only purchases are asked for.
  TiposDFe soCompras{false, false, false, false, false, true};
  // The print callback can be empty here because no document falls in the range.
  const auto r0 = ExportaDocumentosFiscais(c(), pasta_.path() / "a", soCompras, d1_, d2_, {});
  for (const char* sub : {"Venda/NF-e", "Venda/CF-e", "Venda/NFS-e", "Venda/NFC-e", "Complementar/NF-e", "Compra/NF-e"})
    EXPECT_TRUE(fs::is_directory(pasta_.path() / "a" / sub)) << sub;
  EXPECT_TRUE(arquivos(pasta_.path() / "a").empty());  // the purchase is dated in April
  // Exactly one notice: sections that were not asked for do not report themselves as empty.
  EXPECT_EQ(r0.avisos, std::vector<std::string>{"Não existe documentos fiscais de compra para estes criterios."});

  int pdfs = 0;
  // The exporter writes the XML itself and leaves the PDF to this callback, which gets the target
  // path and here writes a mere stub there.
  const auto r = ExportaDocumentosFiscais(c(), pasta_.path() / "b", TiposDFe{}, d1_, d2_,
                                          [&](const DocumentoImpresso& d) {
                                            ++pdfs;
                                            EXPECT_FALSE(d.cancelada);
                                            EXPECT_NE(d.xml.find(chave_), std::string::npos);
                                            testing_support::writeFile(d.pdf, "%PDF");
                                          });
  const std::string stem = "Venda/NF-e/NF-E " + num_ + " - " + chave_;
  // Neither the CF-e 000000 nor the April purchase leaves a file.
  EXPECT_EQ(arquivos(pasta_.path() / "b"), (std::vector<std::string>{stem + ".pdf", stem + ".xml"}));
  // The count is of documents, not files: the XML and its PDF are one.
  EXPECT_EQ(r.documentos, 1);
  EXPECT_EQ(pdfs, 1);

  const fs::path zip = pasta_.path() / "Exportacao DFe" / "x.zip";
  // With true as the last argument the source folder is removed once it is packed.
  CompactaDocumentosFiscais(zip, pasta_.path() / "b", true);
  EXPECT_FALSE(fs::exists(pasta_.path() / "b"));
  const auto e = entradasZip(zip);
  // Empty folders are entries of their own, with a slash at the end, so the whole tree survives
  // unpacking.
  EXPECT_TRUE(e.count(stem + ".xml") && e.count(stem + ".pdf") && e.count("Compra/NF-e/")) << e.size();
  // A missing source folder throws, and the archive already there must not be lost over it.
  EXPECT_THROW(CompactaDocumentosFiscais(zip, pasta_.path() / "nao-existe", true), std::runtime_error);
  EXPECT_TRUE(fs::exists(zip));
}

// The sections as the wait screen shows them: each stage, a bar of its rows, the sale at
// hand; every section in date order, the sales by their origins only, a notice for each
// empty section on its own, and the company's logo on what the company issues as outgoing.
TEST_F(DFe, SectionsInDateOrderWithTheirNoticesStagesAndLogos) {
  // Inserts a document whose XML is copied from the purchase row, so every one of them parses and
  // has the key chave_. The table name is joined into the text because SQL parameters can stand
  // for values only.
  const auto linha = [&](const char* tabela, const char* origem, const char* numOrigem, const char* tipo,
                         const char* num, const char* data) {
    c().execute(std::string("INSERT INTO ") + tabela +
                    " (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES (:pO, :pNO, :pT, :pN, "
                    "(SELECT ArquivoFiscal FROM tarquivofiscalcom LIMIT 1), :pD)",
                {{"pO", std::string(origem)}, {"pNO", std::string(numOrigem)}, {"pT", std::string(tipo)},
                 {"pN", std::string(num)}, {"pD", std::string(data)}});
  };
  linha("tarquivofiscal", "BC", "000020", "NF-E", "000000001", "2026-03-25");  // a counter sale, later than the first
  linha("tarquivofiscal", "OS", "000021", "NF-E", "000000002", "2026-03-12");  // no sale's origin
  // The higher number has the earlier date: 50 on the 20th, 40 on the 21st. Sorting by number
  // would swap them and fail the test.
  linha("tarquivofiscal", "CPT", "000031", "NF-E", "000000050", "2026-03-20");
  linha("tarquivofiscal", "CPT", "000032", "NF-E", "000000040", "2026-03-21");
  // The kind kept here goes into the file name as ENTRADA or SAIDA and decides about the logo.
  c().execute("INSERT INTO tcompl (Documento, Numero, Tipo) VALUES ('CPT', '000031', 'ENTRADA'), ('CPT', '000032', "
              "'SAIDA')");
  // Brings the purchase of 1 April into the range, so that its section is not empty this time.
  c().execute("UPDATE tarquivofiscalcom SET Data = '2026-03-05'");

  std::vector<DocumentoImpresso> impressos;
  TiposDFe tipos{true, false, false, true, true, true};
  const auto r = ExportaDocumentosFiscais(c(), pasta_.path() / "s", tipos, d1_, d2_, [&](const DocumentoImpresso& d) {
    impressos.push_back(d);
    testing_support::writeFile(d.pdf, "%PDF");
  });
  // Only the two cancelled sections are empty. Each gives its own notice, even though the section
  // of the same kind before it had documents.
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Não existe documentos fiscais de venda cancelada para estes criterios.",
                          "Não existe documentos fiscais de nota complementar cancelada para estes criterios."}));
  std::vector<std::string> nomes;
  for (const auto& d : impressos) nomes.push_back(d.pdf.parent_path().filename().string() + "/" + d.pdf.stem().string());
  const std::string k = " - " + chave_;
  // The sale with origin OS is missing here although its date is in the range, because that origin
  // does not count as a sale.
  EXPECT_EQ(nomes, (std::vector<std::string>{"NF-e/NF-E " + num_ + k, "NF-e/NF-E 000000001" + k,
                                            "NF-e/NF-E ENTRADA 000000050" + k, "NF-e/NF-E SAIDA 000000040" + k,
                                            "NF-e/NF-E 000000777" + k}));
  // This must stop the test on a wrong count, since fixed positions are read below.
  ASSERT_EQ(impressos.size(), 5u);
  EXPECT_EQ(impressos[2].pdf.parent_path().parent_path().filename(), "Complementar");
  // The logo belongs on what the company sends out: both sales and the SAIDA note have it, while
  // the ENTRADA note and the supplier's note do not.
  const bool logos[] = {true, true, false, true, false};  // sales; complementary by kind; the purchase
  for (std::size_t i = 0; i < impressos.size(); ++i) EXPECT_EQ(impressos[i].logo, logos[i]) << nomes[i];

  // An empty section shows its selecting stage but no exporting stage, which is why the two
  // cancelled ones appear once.
  EXPECT_EQ(s_.waitMessages(),
            (std::vector<std::string>{"Analisando criterios de seleção aguarde...",
                                      "Selecionando arquivos fiscais de venda aguarde...",
                                      "Exportando arquivos fiscais de venda aguarde...",
                                      "Selecionando arquivos fiscais de venda cancelada aguarde...",
                                      "Selecionando arquivos fiscais de nota complementar aguarde...",
                                      "Exportando arquivos fiscais de nota complementar aguarde...",
                                      "Selecionando arquivos fiscais de nota complementar cancelada aguarde...",
                                      "Selecionando arquivos fiscais de compra aguarde...",
                                      "Exportando arquivos fiscais de compra aguarde..."}));
  // The sales: the NF-e of the 10th, the skipped CF-e 000000 of the 31st after the counter
  // sale of the 25th.
  EXPECT_EQ(s_.waitDetails(), (std::vector<std::string>{
                                  "Documento: NF-E Numero: " + num_ + " Data emissão: 10/03/2026",
                                  "Documento: NF-E Numero: 000000001 Data emissão: 25/03/2026",
                                  "Documento: CF-E Numero: 000000 Data emissão: 31/03/2026"}));
  // Each section with rows starts its bar at 0 and moves it one step per row: 0 to 3 for the
  // sales, 0 to 2 for the complementary notes, 0 to 1 for the purchase. The skipped CF-e is
  // counted too, so the bar still reaches its end.
  EXPECT_EQ(s_.waitProgress(), (std::vector<std::pair<int, int>>{
                                   {0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}}));
}

// A cancelled CF-e as the sale's cancellation stores it: the receipt as issued exported as
// its XML, the cancellation's extract as its print.
TEST_F(DFe, ACancelledCfeIsTheReceiptIssuedWithTheCancellationsExtract) {
  sat_teste::SATTeste sat;
  // Stands in for the device's side of the cancellation: it takes the XML of the request, fills in
  // what the device would add, and returns the completed document.
  sat.dispositivo.CompletarCancelamento = [](const std::string& d) {
    ::fiscal::cfe::canc::TCFeCanc canc;
    canc.SetXMLString(d);
    canc.infCFe.versao = *rtl::Decimal::parsePlain("0.07");
    // The ID contains the CNPJ and the number 124 that are set separately below, so they have to
    // be changed together.
    canc.infCFe.ID = "35260311222333000181590001234560001241234568";
    canc.infCFe.dhEmi = {{2026, 3, 21}, {15, 0, 0}};
    canc.ide.nCFe = 124;
    canc.Emit.CNPJ = "11222333000181";
    // The same amount as the sale made below.
    canc.vCFe = *rtl::Decimal::parsePlain("19.00");
    return canc.GerarXML(false);
  };
  const auto numero = venda(clienteFiscal(), {{produtoFiscal("FILTRO DE OLEO"), "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  vendas::fiscal::PedidoCFe p;
  p.documento = "NC";
  p.numero = numero;
  // The qualifier is needed because DFe declares a pasta_ of its own that hides the one of the
  // base.
  p.pastaInstalacao = BaseFiscal::pasta_;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteCFeVenda(c(), sat.sat, p), vendas::fiscal::Resultado::Emitida) << s_.lastText();
  const auto emitido = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "CF-E");
  ASSERT_TRUE(emitido);
  ::fiscal::cfe::TCFe lido;
  // The receipt is parsed for its ID, which is part of the expected file name.
  lido.SetXMLString(emitido->xml);
  vendas::fiscal::PedidoCancelamentoCFe k;
  k.documento = "NC";
  k.numero = numero;
  // The same day as in the simulated reply, and inside the exported range.
  k.hoje = rtl::Date{2026, 3, 21};
  // Nothing is printed during the cancellation, so the PDF checked below can only come from the
  // export.
  k.imprime = [](::fiscal::sat::TRUDaSAT&) {};
  // The cancellation needs both a confirmation and a typed reason, so both are queued before the
  // call.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("CLIENTE DESISTIU DA COMPRA"));
  ASSERT_TRUE(vendas::fiscal::CancelaCFeVenda(c(), sat.sat, k)) << s_.lastText();

  // The screen is created only for its print callback and is never shown, so an empty context is
  // enough.
  TF_DFeExportar t(c(), [] { return ContextoDFe{}; });
  const TiposDFe soCFe{false, false, false, true, false, false};
  const auto r = ExportaDocumentosFiscais(c(), pasta_.path() / "c", soCFe, d1_, d2_, t.imprime);
  // The index is evaluated only if the assertion fails, and then the list has an element.
  EXPECT_TRUE(r.semImpressao.empty()) << r.semImpressao[0];
  // A cancelled document has canc where the others have a dash, followed by the ID of the receipt,
  // not that of the cancellation.
  const fs::path base = pasta_.path() / "c" / "Venda" / "CF-e" / ("CF-E " + emitido->numFiscal + " canc " + lido.infCFe.ID);
  ASSERT_TRUE(fs::exists(base.string() + ".xml")) << arquivos(pasta_.path() / "c").size();
  // The XML is the receipt exactly as issued. Only the PDF comes from the cancellation.
  EXPECT_EQ(testing_support::readFile(base.string() + ".xml"), emitido->xml);
  const std::string texto = TextoDoPDF(base.string() + ".pdf");
  EXPECT_NE(texto.find("CANCELAMENTO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), std::string::npos) << texto;
}

// The prints the screen writes beside each XML: the DANFE, and a CF-e's extract, read
// back as text from the PDF.
TEST_F(DFe, TheScreensPrintsAreTheDanfeAndTheCfeExtract) {
  sat_teste::SATTeste sat;
  const auto numero = venda(clienteFiscal(), {{produtoFiscal("FILTRO DE OLEO"), "19.00"}});
  pagamento(numero, "DINHEIRO", "19.00");
  vendas::fiscal::PedidoCFe p;
  p.documento = "NC";
  p.numero = numero;
  p.pastaInstalacao = BaseFiscal::pasta_;  // where the tax-burden table is
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteCFeVenda(c(), sat.sat, p), vendas::fiscal::Resultado::Emitida) << s_.lastText();
  // Limited to this sale's CF-e, so the other rows keep the dates the fixture gave them.
  c().execute("UPDATE tarquivofiscal SET Data = '2026-03-20' WHERE DocFiscal = 'CF-E' AND NumOrigem = :pN",
              {{"pN", numero}});
  const auto cfe = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "CF-E");
  ASSERT_TRUE(cfe);
  ::fiscal::cfe::TCFe lido;
  lido.SetXMLString(cfe->xml);

  TF_DFeExportar t(c(), [] { return ContextoDFe{}; });
  TiposDFe tipos{true, false, false, true, false, false};
  const auto r = ExportaDocumentosFiscais(c(), pasta_.path() / "p", tipos, d1_, d2_, t.imprime);
  // The issued NF-e and CF-e are counted. The CF-e 000000 is in the range as well but does not
  // count.
  EXPECT_EQ(r.documentos, 2);
  const fs::path nfe = pasta_.path() / "p" / "Venda" / "NF-e" / ("NF-E " + num_ + " - " + chave_ + ".pdf");
  const fs::path extrato =
      pasta_.path() / "p" / "Venda" / "CF-e" / ("CF-E " + cfe->numFiscal + " - " + lido.infCFe.ID + ".pdf");
  ASSERT_TRUE(fs::exists(nfe));
  ASSERT_TRUE(fs::exists(extrato)) << arquivos(pasta_.path() / "p").size();
  EXPECT_TRUE(fs::exists(fs::path(extrato).replace_extension(".xml")));
  const std::string danfe = TextoDoPDF(nfe), texto = TextoDoPDF(extrato);
  EXPECT_NE(danfe.find("DANFE"), std::string::npos) << danfe;
  // Converting to a number drops the leading zeros, so the search does not depend on how the DANFE
  // pads it.
  EXPECT_NE(danfe.find(std::to_string(std::stoi(num_))), std::string::npos) << danfe;
  EXPECT_NE(texto.find("EXTRATO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("FILTRO DE OLEO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("19,00"), std::string::npos) << texto;
}

// A second run into the same folder: each print made anew, not left from the first run; an
// unreadable document listed, written as XML only, the others exported all the same; the
// company's own NF-e printed with its logo.
TEST_F(DFe, ARerunMakesEachPrintAnewAndAnUnreadableDocumentIsListedNotFatal) {
  // The root element is never closed, so the text cannot be parsed as XML.
  c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
              "('NC', '000010', 'NF-E', '000000099', '<nfeProc>quebrado', '2026-03-15')");
  // An unusual size, so that the image can be recognised by its dimensions in the PDF at the end.
  QImage logo(123, 45, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  const fs::path arquivoLogo = pasta_.path() / "logo.jpg";
  ASSERT_TRUE(logo.save(QString::fromStdString(arquivoLogo.string()), "JPG"));
  // The lambda refers to arquivoLogo, which is declared earlier and therefore outlives it.
  const lib::FonteLogotipoFiscal fonte([&] { return lib::LogotipoFiscal{arquivoLogo.string(), false, ""}; });
  TF_DFeExportar t(c(), [] { return ContextoDFe{}; });
  const TiposDFe soNFe{true, false, false, false, false, false};
  const fs::path pasta = pasta_.path() / "r", nfe = pasta / "Venda" / "NF-e";
  const fs::path boa = nfe / ("NF-E " + num_ + " - " + chave_ + ".pdf");

  const auto r1 = ExportaDocumentosFiscais(c(), pasta, soNFe, d1_, d2_, t.imprime);
  // The unreadable document counts as exported, because its XML is written.
  EXPECT_EQ(r1.documentos, 2);
  ASSERT_EQ(r1.semImpressao.size(), 1u);
  // With position 0, rfind tests only the start of the text: the entry has to begin with the kind
  // and number of the document.
  EXPECT_EQ(r1.semImpressao[0].rfind("NF-E 000000099", 0), 0u) << r1.semImpressao[0];
  std::vector<fs::path> ruins;
  // The file is looked up by its beginning, since a broken XML yields no dependable key to build
  // the full name from.
  for (const auto& e : fs::directory_iterator(nfe))
    if (e.path().filename().string().rfind("NF-E 000000099", 0) == 0) ruins.push_back(e.path());
  ASSERT_EQ(ruins.size(), 1u);  // its XML only
  EXPECT_EQ(ruins[0].extension(), ".xml");
  EXPECT_EQ(testing_support::readFile(ruins[0]), "<nfeProc>quebrado");

  // Files of an earlier run under both names.
  testing_support::writeFile(boa, "antigo");
  const fs::path pdfRuim = fs::path(ruins[0]).replace_extension(".pdf");
  testing_support::writeFile(pdfRuim, "antigo");
  const auto r2 = ExportaDocumentosFiscais(c(), pasta, soNFe, d1_, d2_, t.imprime);
  EXPECT_EQ(r2.documentos, 2);
  EXPECT_EQ(r2.semImpressao.size(), 1u);
  EXPECT_EQ(testing_support::readFile(boa).rfind("%PDF", 0), 0u);
  EXPECT_NE(TextoDoPDF(boa).find("DANFE"), std::string::npos);
  // Had the old PDF stayed, it would pass for the print of a document that could not be printed.
  EXPECT_FALSE(fs::exists(pdfRuim));
  QProcess imagens;
  // The -list option prints a row per image with its width and height, where 123 followed by 45
  // identifies the logo.
  imagens.start("pdfimages", {"-list", QString::fromStdString(boa.string())});
  // This is false if the tool cannot be started or takes more than 30 seconds.
  ASSERT_TRUE(imagens.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(imagens.readAllStandardOutput()).contains(QRegularExpression("\\s123\\s+45\\s")));
}

// Makes a fresh self-signed certificate for each test, using the openssl command, and keeps the
// certificates, the server's root and the local archive in separate folders.
class Nuvem : public ::testing::Test {
 protected:
  void SetUp() override {
    cert_ = (certs_.path() / "cert.pem").string();
    chave_ = (certs_.path() / "key.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chave_ +
                           " -out " + cert_ + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                              .c_str()),
              0);
  }
  testing_support::TempDir certs_, raiz_, local_;
  std::string cert_, chave_;
};

TEST_F(Nuvem, UploadOverTlsReplacesTheArchiveAndKeepsTwelveOfThisCompany) {
  testing_support::FtpTestServer srv{raiz_.path(), "vorlen", "s3nha"};
  srv.offerTls(cert_, chave_);
  const fs::path dfe = raiz_.path() / "cli" / "ABC123" / "DFe";
  fs::create_directories(dfe);
  const auto n = NomesExportacao(local_.path(), "11222333000181", {2026, 3, 1}, {2026, 3, 31});
  // A base of 30 days ago keeps every prepared file older than the one uploaded now.
  const auto antes = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  for (int i = 1; i <= 12; ++i) {
    const std::string nome = "DFe_11222333000181_" + std::to_string(i) + ".zip";
    testing_support::writeFile(dfe / nome, "velho");
    // Retention goes by file time, so the times rise with the number and archive 1 is the oldest
    // of this company.
    fs::last_write_time(dfe / nome, antes + std::chrono::hours(i));
  }
  testing_support::writeFile(dfe / "DFe_99888777000166_1.zip", "outra empresa");
  // The oldest file in the folder, so it would be the first to go if retention did not look at the
  // company.
  fs::last_write_time(dfe / "DFe_99888777000166_1.zip", antes - std::chrono::hours(1));
  // An earlier export of the same period under the same name, which the upload has to replace.
  testing_support::writeFile(dfe / n.remoto, "anterior");
  fs::last_write_time(dfe / n.remoto, antes + std::chrono::hours(20));
  fs::create_directories(n.arquivo.parent_path());
  // Large and uniform, so an incomplete transfer or remains of the old content would show in the
  // comparison.
  testing_support::writeFile(n.arquivo, std::string(300000, 'z'));

  net::FtpClient ftp;
  ftp.options().connectTimeoutMs = 60000;
  // The certificate is self-signed, so it serves as its own authority and the client can verify
  // it.
  ftp.options().caBundle = cert_;
  net::FtpAccount conta{"127.0.0.1", srv.port(), "vorlen", "s3nha"};
  conta.tls = true;
  ftp.setAccount(conta);
  std::vector<std::string> passos;
  EnviaNuvem(ftp, "ABC123", n.arquivo, n, "11222333000181", [&](const std::string& p) { passos.push_back(p); });
  ftp.disconnect();

  EXPECT_EQ(testing_support::readFile(dfe / n.remoto), std::string(300000, 'z'));
  // Neither the old archive set aside nor the temporary upload name may be left after a successful
  // run.
  EXPECT_FALSE(fs::exists(dfe / n.antigo));
  EXPECT_FALSE(fs::exists(dfe / (n.remoto + ".enviando")));
  EXPECT_TRUE(fs::exists(dfe / "DFe_99888777000166_1.zip"));
  // 13 of the company (12 old + the new one): the oldest went.
  EXPECT_FALSE(fs::exists(dfe / "DFe_11222333000181_1.zip"));
  EXPECT_TRUE(fs::exists(dfe / "DFe_11222333000181_2.zip"));
  EXPECT_NE(std::find(passos.begin(), passos.end(), "Envio para a nuvem realizado com sucesso."), passos.end());
  const auto cmds = srv.commands();
  // The command log shows that the client asked for encryption and did not just carry on in clear.
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), "AUTH TLS"), cmds.end());

  // Without a trusted certificate nothing is sent, the password included.
  net::FtpClient semConfianca;
  // No authority is given to this client, so verifying the same server's certificate must fail.
  semConfianca.options().connectTimeoutMs = 60000;
  semConfianca.setAccount(conta);
  testing_support::writeFile(n.arquivo, "nova");
  EXPECT_ANY_THROW(EnviaNuvem(semConfianca, "ABC123", n.arquivo, n, "11222333000181", {}));
  // The server still has the 300000 bytes of the first upload, not the new text.
  EXPECT_EQ(testing_support::readFile(dfe / n.remoto), std::string(300000, 'z'));
}

// Adds what the screen needs: a role with full access, a logged user, and an accountant with one
// valid and one invalid address.
class TelaDFe : public DFe {
 protected:
  void SetUp() override {
    DFe::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tcontador (Email, Email2) VALUES ('contador@example.com', 'invalido')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    // The logged role and user are globals, so they are reset to keep them from reaching the tests
    // that run next.
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

TEST_F(TelaDFe, NothingChosenIsRefusedAndTheArchiveIsMailedOffTheScreen) {
  testing_support::SmtpTestServer smtp{"loja@example.com", "senha"};
  ContextoDFe ctx;
  ctx.contaPadrao.smtp = net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "loja@example.com", "senha"};
  ctx.contaPadrao.MailUsuario = "loja@example.com";
  // The context is fetched through a function, which here returns the account prepared above.
  TF_DFeExportar t(c(), [&] { return ctx; });
  t.instalacao = pasta_.path();
  // With today fixed at 15 April the screen proposes the month before. No dates are typed in this
  // test, yet the archive is expected under 1 to 31 March.
  t.hoje = [] { return rtl::Date{2026, 4, 15}; };
  t.show();
  EXPECT_FALSE(t.CheckBoxVendaCFe->isEnabled());  // no SAT or MFE equipment
  // The CF-e box is not in the list because it is disabled already.
  for (auto* b : {t.CheckBoxVendaNFe, t.CheckBoxVendaNFCe, t.CheckBoxVendaNFSe, t.CheckBoxComplementarNFe,
                  t.CheckBoxCompraNFe})
    b->setChecked(false);
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Pelo menos um tipo de documento fiscal precisa ser marcado.");
  EXPECT_TRUE(smtp.mails().empty());

  t.CheckBoxVendaNFe->setChecked(true);
  // Choosing this option selects sending by mail and fills in the accountant's addresses.
  t.RGTipoBackup1->click();
  // The accountant's valid address is proposed; the invalid one is not.
  EXPECT_EQ(t.EditEmail1->text().toStdString(), "contador@example.com");
  EXPECT_TRUE(t.EditEmail2->text().isEmpty());
  // Only the second address is left, to show that a mail can go out without the first.
  t.EditEmail1->clear();
  t.EditEmail2->setText("copia@example.com");
  s_.clear();
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "E-Mail enviado com sucesso.");
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  // The single recipient is the second address, which also stays in the Cc header.
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"<copia@example.com>"});
  EXPECT_NE(mails[0].data.find("Cc: copia@example.com"), std::string::npos);
  EXPECT_NE(mails[0].data.find("DFe_"), std::string::npos);
  // The expected names are built from the CNPJ in the database, as the screen has no field for it
  // in this test.
  const auto n = NomesExportacao(pasta_.path(), campo("SELECT CNPJ FROM tempresa"), {2026, 3, 1}, {2026, 3, 31});
  // The archive stays, with the note's XML and its DANFE; the folder went.
  const auto e = entradasZip(n.arquivo);
  const std::string stem = "Venda/NF-e/NF-E " + num_ + " - " + chave_;
  EXPECT_TRUE(e.count(stem + ".xml") && e.count(stem + ".pdf")) << e.size();
  EXPECT_FALSE(fs::exists(n.pasta));
}

// A mail the server refuses (a wrong password) is the standard error box in words, without
// the error's type in the code.
TEST_F(TelaDFe, AMailTheServerRefusesIsToldInTheStandardBox) {
  testing_support::SmtpTestServer smtp{"loja@example.com", "senha"};
  ContextoDFe ctx;
  // The server accepts the password senha, so the login with this one is refused.
  ctx.contaPadrao.smtp = net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "loja@example.com", "errada"};
  ctx.contaPadrao.MailUsuario = "loja@example.com";
  TF_DFeExportar t(c(), [&] { return ctx; });
  t.instalacao = pasta_.path();
  t.hoje = [] { return rtl::Date{2026, 4, 15}; };
  t.show();
  t.RGTipoBackup1->click();
  t.EditEmail1->setText("contador@example.com");
  // Drops earlier messages, so that the text read next belongs to this attempt.
  s_.clear();
  t.BotaoSalvar->click();
  const std::string texto = s_.lastText();
  // The box has to start with the attempted action and then the error, so only the start of the
  // text is compared.
  EXPECT_EQ(texto.rfind("Ação: Tentativa de enviar e-mail.\n\nErro: ", 0), 0u) << texto;
  EXPECT_NE(texto.find("Solução: Entre em contato com o suporte"), std::string::npos) << texto;
  for (const char* tipo : {"Classe do erro", "TransferError", "N3net"})
    EXPECT_EQ(texto.find(tipo), std::string::npos) << tipo << "\n" << texto;
  // The refusal comes at the login, so no message may have reached the server.
  EXPECT_TRUE(smtp.mails().empty());
}

}  // namespace
