// Letters and envelopes: the listed customers with a complete address on labels (30 to a
// sheet, filled across) or envelopes, or the company's address once per letter; read back
// from the laid-out pages and from the PDF through pdftotext.
#include <QPushButton>
#include <QRadioButton>

#include "boleto/print/tests/ferramentas.h"
#include "finance/marketing/FMalaEscolha.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// The company table is reduced to one known row and customers share one address, so only name,
// complement, CEP and active flag vary between tests. The company row has no complement, which is
// what the trailing-blank checks below rely on.
class MalaEscolhaTela : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("DELETE FROM tempresa");
    c().execute("INSERT INTO tempresa (Controle, Empresa, Rua, Numero, Complemento, Bairro, Cidade, Estado, Cep) VALUES "
                "(1, 'AUTO PECAS BOM', 'Rua das Flores', '100', NULL, 'Centro', 'Campinas', 'SP', '13010-000')");
  }
  // Returns the generated key, which the tests join into the comma-separated list given to the
  // screen. A null pointer is stored as SQL NULL, and an active customer also has NULL in Ativo;
  // 'N' is what marks an inactive one.
  std::int64_t cliente(const std::string& nome, const char* complemento = "Sala 2", const char* cep = "13000001",
                       bool ativo = true) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcli (Nome, Endereco, Numero, Complemento, Bairro, Cidade, Estado, Cep, Ativo) VALUES "
                    "(:pN, 'Av Brasil', '7', :pCo, 'Jardim', 'Valinhos', 'SP', :pCep, :pA)",
                    {{"pN", nome},
                     {"pCo", complemento ? db::Param(std::string(complemento)) : db::Param(nullptr)},
                     {"pCep", cep ? db::Param(std::string(cep)) : db::Param(nullptr)},
                     {"pA", ativo ? db::Param(nullptr) : db::Param(std::string("N"))}})
            .lastInsertId);
  }
  // Prints with the chosen items and keeps the laid-out document.
  report::Document imprime(const std::string& chaves, bool empresa, bool envelope) {
    auto* t = new TF_MalaEscolha(c());
    t->Controle = QString::fromStdString(chaves);
    std::vector<report::Document> docs;
    // The screen hands its finished document to this hook. The lambda holds docs by reference, so
    // it may run only while imprime is still on the stack, as it does during the click.
    t->mostra = [&](report::Document d) { docs.push_back(std::move(d)); };
    (empresa ? t->RGClienteEmpresa1 : t->RGClienteEmpresa0)->setChecked(true);
    (envelope ? t->RGFormato1 : t->RGFormato0)->setChecked(true);
    t->BotaoSalvar->click();
    t->close();
    // EXPECT is used because ASSERT needs a function returning void. If nothing was printed, an
    // empty document goes back and the page-count assertions of the callers stop the test before
    // they index into it.
    EXPECT_EQ(docs.size(), 1u);
    return docs.empty() ? report::Document{} : std::move(docs.back());
  }
  // The visible texts of one placed band, in the order its elements were laid out.
  static std::vector<std::string> textos(const report::PlacedBand& b) {
    std::vector<std::string> r;
    // Hidden and empty elements are skipped, so the unused columns of a partly filled row add
    // nothing to the result.
    for (const auto& e : b.elements)
      if (e->visible && !e->plainText().isEmpty()) r.push_back(e->plainText().toStdString());
    return r;
  }
  static std::string pdf(const report::Document& d) {
    testing_support::TempDir dir;
    const QString f = QString::fromStdString((dir / "m.pdf").string());
    report::writePdf(d, f);
    // The text is extracted while dir is still in scope, because the PDF lives inside it.
    return boleto::ferramentas::pdfParaTexto(f).toStdString();
  }
};

TEST_F(MalaEscolhaTela, ThirtyOneCustomersFillOneSheetAndOneLabelOfTheNext) {
  std::string chaves;
  // Inserting from 31 down to 1 makes the keys rise while the names fall, so ordering by key or by
  // list position would put CLIENTE 31 first. The two-digit number keeps alphabetical and numeric
  // order the same.
  for (int i = 31; i >= 1; --i) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "CLIENTE %02d", i);
    chaves += std::to_string(cliente(nome)) + ",";
  }
  // Both extra keys are on the list but must not print: one has no CEP, the other is inactive. AAA
  // would sort ahead of CLIENTE 01 and take the first label if it were let in.
  chaves += std::to_string(cliente("ZE SEM CEP", "x", nullptr)) + ",";
  chaves += std::to_string(cliente("AAA INATIVO", "x", "13000002", false));
  const auto d = imprime(chaves, false, false);
  ASSERT_EQ(d.pages.size(), 2u);
  const auto linhas = d.pages[0].bandsOf(report::BandKind::Detail);
  // One detail band is one row of three labels, so 30 labels make 10 bands and the 31st customer
  // starts the second page.
  ASSERT_EQ(linhas.size(), 10u);
  // Across the three columns, in name order.
  EXPECT_EQ(textos(*linhas[0]), (std::vector<std::string>{"CLIENTE 01", "Av Brasil 7 Sala 2",
                                                          "Jardim - Valinhos - SP 13000001", "CLIENTE 02",
                                                          "Av Brasil 7 Sala 2", "Jardim - Valinhos - SP 13000001",
                                                          "CLIENTE 03", "Av Brasil 7 Sala 2",
                                                          "Jardim - Valinhos - SP 13000001"}));
  const auto ultima = d.pages[1].bandsOf(report::BandKind::Detail);
  ASSERT_EQ(ultima.size(), 1u);
  EXPECT_EQ(textos(*ultima[0]).front(), "CLIENTE 31");
  // Three texts are exactly one label; a second label in this row would make six.
  EXPECT_EQ(textos(*ultima[0]).size(), 3u);
  const std::string texto = pdf(d);
  EXPECT_NE(texto.find("CLIENTE 30"), std::string::npos);
  EXPECT_EQ(texto.find("ZE SEM CEP"), std::string::npos);
  EXPECT_EQ(texto.find("INATIVO"), std::string::npos);
}

TEST_F(MalaEscolhaTela, TheCompanysAddressComesOncePerLetter) {
  std::string chaves;
  for (const char* n : {"ANA", "BIA", "CAIO", "DANI", "EDU"}) chaves += std::to_string(cliente(n)) + ",";
  // The sixth key has no CEP and so earns no letter: the company's address must appear five times,
  // not six.
  chaves += std::to_string(cliente("SEM CEP", "x", nullptr));
  const auto etiquetas = imprime(chaves, true, false);
  ASSERT_EQ(etiquetas.pages.size(), 1u);
  // Five labels spread over two bands, three and two, so the texts of the bands are gathered
  // before counting.
  std::vector<std::string> todos;
  for (const auto* b : etiquetas.pages[0].bandsOf(report::BandKind::Detail))
    for (const auto& t : textos(*b)) todos.push_back(t);
  EXPECT_EQ(std::count(todos.begin(), todos.end(), "AUTO PECAS BOM"), 5);
  // No complement: the street and number followed by a blank.
  EXPECT_EQ(std::count(todos.begin(), todos.end(), "Rua das Flores 100 "), 5);

  const auto envelopes = imprime(chaves, true, true);
  ASSERT_EQ(envelopes.pages.size(), 5u);
  // An envelope gives district, city, state and CEP a text each, where a label joins them in one
  // line. The company's CEP comes without the caption that a customer's envelope has.
  EXPECT_EQ(textos(*envelopes.pages[4].bandsOf(report::BandKind::Detail)[0]),
            (std::vector<std::string>{"AUTO PECAS BOM", "Rua das Flores 100 ", "Centro", "Campinas", "SP", "13010-000"}));
  // 263.5 has an exact binary representation, so the equality needs no tolerance.
  EXPECT_EQ(envelopes.pages[0].size.width(), 263.5);
}

TEST_F(MalaEscolhaTela, ACustomerEnvelopeCarriesTheCepLabel) {
  const auto ana = cliente("ANA");
  const auto bia = cliente("BIA", nullptr);
  // The keys go in with BIA first, yet ANA must come out on the first envelope, by name.
  const auto d = imprime(std::to_string(bia) + "," + std::to_string(ana), false, true);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(textos(*d.pages[0].bandsOf(report::BandKind::Detail)[0]),
            (std::vector<std::string>{"ANA", "Av Brasil 7 Sala 2", "Jardim", "Valinhos", "SP", "CEP", "13000001"}));
  // A NULL complement still leaves the blank that separates it from the number.
  EXPECT_EQ(textos(*d.pages[1].bandsOf(report::BandKind::Detail)[0])[1], "Av Brasil 7 ");
}

}  // namespace
