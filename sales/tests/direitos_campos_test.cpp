// The rights over the header and item fields of the quote and sale editors: a role refused
// one finds its fields read-only, and neither typing nor the fields' keys change the saved
// value; a role granted them edits them.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDocumento.h"
#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "sales/FOrc.h"
#include "sales/FVenda.h"

namespace {

// Each right, the fields it governs, and the saved value it keeps.
struct Caso {
  const char* direito;
  std::vector<const char*> campos;
  const char* valorSalvo;  // a SELECT over the document's tables, named %c and %i
  bool tambemInserindo;    // the customer is free on a new document
};

const std::vector<Caso> kCasos = {
    {"Funcao Perm. Desconto Geral", {"EditValorDesconto"}, "SELECT CONCAT_WS('|', Desconto, Total) FROM %c", true},
    {"Funcao Perm. Desconto no Item", {"EditDescP", "EditDescV"}, "SELECT GROUP_CONCAT(VlrDesconto) FROM %i", true},
    {"Funcao Alt. Data", {"EditData"}, "SELECT Data FROM %c", true},
    {"Funcao Alt. Cliente", {"CbCliente", "DBVeiculo"}, "SELECT Cliente FROM %c", false},
};

std::vector<std::string> todosOsCampos() {
  std::vector<std::string> r;
  for (const auto& c : kCasos) r.insert(r.end(), c.campos.begin(), c.campos.end());
  return r;
}

class DireitosCampos : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
    ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
    PapelLogado = 1;
    UsuarioLogado = 1;
    jose_ = cliente("JOSE DA SILVA");
    maria_ = cliente("MARIA DAS GRACAS");
    veiculo(maria_, "XYZ9A87", "20");
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  // The counter role: every function of the screen granted but `negada`.
  void papelBalcao(const char* tela, const std::string& negada) {
    c().execute("DELETE FROM tpapelfuncao WHERE Papel = 2");
    for (const auto& f : c().query("SELECT Controle, Nome FROM tfuncao WHERE Formulario = :pF", {{"pF", std::string(tela)}}))
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                  {{"pF", f["Controle"].asInt()}, {"pH", std::string(f["Nome"].asString() == negada ? "N" : "S")}});
    PapelLogado = 2;
  }

  // The customer typed and picked from the name search, as the sale screen takes it.
  template <class Tela>
  static void escolheJose(Tela* t) {
    QTest::keyClicks(t->CbCliente->lineEdit(), "SILVA");
    t->CbCliente->setEditText("JOSE DA SILVA");
    t->CbClienteExit();
  }
  static void digita(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
  }
  template <class Tela>
  void lancaItem(Tela* t, const char* qtd) {
    digita(t->EditCodigo, QString::number(oleo_));
    digita(t->EditQtd, qtd);
    t->BotaoGravarItem->click();
  }

  // Every way a user reaches the case's fields: typing, the discount's P, the customer's F1
  // (a lookup that would pick another customer), the arrows of the date and the plate, and
  // an item reopened with its discount typed over.
  template <class Tela>
  void tentaAlterar(Tela* t, const Caso& caso) {
    const std::string d = caso.direito;
    if (d == "Funcao Perm. Desconto Geral") {
      QTest::keyClicks(t->EditValorDesconto, "5");
      QTest::keyClick(t->EditValorDesconto, Qt::Key_P);
    } else if (d == "Funcao Perm. Desconto no Item") {
      digita(t->EditCodigo, QString::number(oleo_));  // reopens the row with its discount
      QTest::keyClicks(t->EditDescP, "5");
      QTest::keyClicks(t->EditDescV, "5");
      digita(t->EditQtd, "2");
      t->BotaoGravarItem->click();
    } else if (d == "Funcao Alt. Data") {
      QTest::keyClick(t->EditData, Qt::Key_Down);
    } else {
      QTest::keyClicks(t->CbCliente->lineEdit(), "MARIA");
      QTest::keyClick(t->CbCliente, Qt::Key_F1);
      QTest::keyClick(t->DBVeiculo, Qt::Key_Down);
    }
  }

  // The fields of `refusados` read-only, every other one editable.
  static void confereCampos(QWidget* t, const std::vector<std::string>& refusados, const std::string& quando) {
    for (const auto& nome : todosOsCampos()) {
      auto* w = t->findChild<QWidget*>(QString::fromStdString(nome));
      ASSERT_NE(w, nullptr) << nome;
      const bool refusado = std::find(refusados.begin(), refusados.end(), nome) != refusados.end();
      EXPECT_EQ(w->isEnabled(), !refusado) << nome << " " << quando;
    }
  }

  static std::string sql(std::string s, const char* cabecalho, const char* itens) {
    if (const auto p = s.find("%c"); p != std::string::npos) s.replace(p, 2, cabecalho);
    if (const auto p = s.find("%i"); p != std::string::npos) s.replace(p, 2, itens);
    return s;
  }

  // One document saved by the administrator (an 8,00 header discount over 80,00), then each
  // right refused to the counter role in turn: on a new document and on the saved one the
  // right's fields are read-only, and trying them leaves the saved value as it was; with
  // every right granted all the fields are editable.
  template <class Tela>
  void confereDireitos(const char* tela, const char* cabecalho, const char* itens,
                       const std::function<void(Tela*)>& altera, const std::function<void(Tela*)>& salvaAlteracao) {
    auto t = std::make_unique<Tela>(c());
    t->agora = [this] { return agora_; };
    t->show();
    t->BotaoInserir->click();
    escolheJose(t.get());
    lancaItem(t.get(), "2");
    digita(t->EditValorDesconto, "8,00");
    t->BotaoSalvar->click();
    ASSERT_EQ(campo(std::string("SELECT CONCAT_WS('|', Desconto, Total) FROM ") + cabecalho), "8.00|72.00")
        << s_.lastText();

    for (const auto& caso : kCasos) {
      SCOPED_TRACE(caso.direito);
      papelBalcao(tela, caso.direito);
      const std::vector<std::string> campos(caso.campos.begin(), caso.campos.end());
      t->BotaoInserir->click();
      confereCampos(t.get(), caso.tambemInserindo ? campos : std::vector<std::string>{}, "inserindo");
      t->BotaoCancelar->click();

      const std::string antes = campo(sql(caso.valorSalvo, cabecalho, itens));
      altera(t.get());
      confereCampos(t.get(), campos, "alterando");
      tentaAlterar(t.get(), caso);
      salvaAlteracao(t.get());
      EXPECT_EQ(campo(sql(caso.valorSalvo, cabecalho, itens)), antes) << s_.lastText();
      EXPECT_EQ(campo(std::string("SELECT CONCAT_WS('|', Cliente, Data, Desconto, Total) FROM ") + cabecalho),
                std::to_string(jose_) + "|2026-03-02|8.00|72.00");
    }

    papelBalcao(tela, "");
    t->BotaoInserir->click();
    confereCampos(t.get(), {}, "inserindo com todos os direitos");
    t->BotaoCancelar->click();
    altera(t.get());
    confereCampos(t.get(), {}, "alterando com todos os direitos");
    t->BotaoCancelar->click();
  }

  std::int64_t jose_ = 0, maria_ = 0, oleo_ = 0;
};

// A lookup opened by F1 picks the other customer, so that a customer changed by it shows.
void escolheMaria(QDialog& d) {
  auto* g = d.findChild<QTableView*>("DBGrid1");
  if (!g) return;
  for (int i = 0; i < g->model()->rowCount(); ++i)
    if (g->model()->index(i, 1).data().toString() == "MARIA DAS GRACAS") g->selectRow(i);
  if (auto* b = d.findChild<QPushButton*>("Bt2")) b->click();
}

TEST_F(DireitosCampos, Orcamento) {
  confereDireitos<TF_Orc>(
      "TF_Orc", "torc", "titemorc",
      [](TF_Orc* t) {
        t->mostraConsultaCliente = escolheMaria;
        t->BotaoAlterar->click();
        ASSERT_EQ(t->PanelStatus->text(), "STATUS:  Alterando");
      },
      [this](TF_Orc* t) {
        s_.queueAnswer(ui::Answer::Yes);
        t->BotaoSalvar->click();
        ASSERT_EQ(t->PanelStatus->text(), "STATUS:  Navegando") << s_.lastText();
      });
}

TEST_F(DireitosCampos, Venda) {
  confereDireitos<TF_Venda>(
      "TF_Venda", "tvenda", "titemvenda",
      [this](TF_Venda* t) {
        t->mostraConsulta = escolheMaria;
        s_.queueAnswer(ui::Answer::Yes);  // the warning on altering a sale
        t->BotaoAlterar->click();
        ASSERT_EQ(t->Panel4->text(), "STATUS:  Alterando");
      },
      [this](TF_Venda* t) {
        t->BotaoSalvar->click();
        ASSERT_EQ(t->Panel4->text(), "STATUS:  Navegando") << s_.lastText();
      });
}

}  // namespace

namespace {

// With DefiniVendedorAuto, the user's own salesperson on the quote: a new quote takes it
// locked unless the role holds "Funcao Alt. Vendedor"; an altered quote keeps its own,
// locked for a user who has a salesperson whatever the right; a user without one, or the
// setting off, leaves the field free.
TEST_F(DireitosCampos, VendedorDoUsuarioNoOrcamento) {
  c().execute("INSERT INTO tvend (Nome, Usuario) VALUES ('ANA', 1)");
  auto t = std::make_unique<TF_Orc>(c());
  t->agora = [this] { return agora_; };
  t->show();
  t->BotaoInserir->click();
  escolheJose(t.get());
  lancaItem(t.get(), "1");
  t->DbVendedor->setCurrentIndex(t->DbVendedor->findText("VENDEDOR"));
  t->BotaoSalvar->click();
  ASSERT_EQ(campo("SELECT COUNT(*) FROM torc"), "1") << s_.lastText();

  struct {
    const char* auto_;
    int usuario;
    const char* negada;
    const char* inserindo;  // the salesperson set on a new quote; nullptr: none set
    bool livreInserindo, livreAlterando;
  } const casos[] = {
      {"SIM", 1, "Funcao Alt. Vendedor", "ANA", false, false},
      {"SIM", 1, "", "ANA", true, false},
      {"SIM", 7, "Funcao Alt. Vendedor", nullptr, true, true},  // a user without a salesperson
      {"NAO", 1, "Funcao Alt. Vendedor", nullptr, true, true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.auto_) + " " + std::to_string(k.usuario) + " " + k.negada);
    setConfig("DefiniVendedorAuto", k.auto_);
    papelBalcao("TF_Orc", k.negada);
    UsuarioLogado = k.usuario;
    t->BotaoInserir->click();
    ASSERT_EQ(t->PanelStatus->text(), "STATUS:  Inserindo");
    if (k.inserindo) EXPECT_EQ(t->DbVendedor->currentText(), k.inserindo);
    EXPECT_EQ(t->DbVendedor->isEnabled(), k.livreInserindo);
    t->BotaoCancelar->click();
    t->BotaoAlterar->click();
    ASSERT_EQ(t->PanelStatus->text(), "STATUS:  Alterando") << s_.lastText();
    EXPECT_EQ(t->DbVendedor->currentText(), "VENDEDOR");
    EXPECT_EQ(t->DbVendedor->isEnabled(), k.livreAlterando);
    t->BotaoCancelar->click();
  }
}

// With DefiniVendedorAuto, the user's own seller: a new sale takes it locked, whatever the
// rights; an altered sale keeps its seller, locked unless the role holds "Funcao Alt.
// Vendedor", and the locked box's arrows change nothing.
TEST_F(DireitosCampos, VendedorDoUsuarioNaVenda) {
  setConfig("DefiniVendedorAuto", "SIM");
  c().execute("INSERT INTO tvend (Nome, Usuario) VALUES ('ANA', 1)");
  const std::string ana = campo("SELECT Controle FROM tvend WHERE Nome = 'ANA'");
  auto t = std::make_unique<TF_Venda>(c());
  t->agora = [this] { return agora_; };
  t->show();
  t->BotaoInserir->click();
  EXPECT_EQ(t->DbVendedor->currentText(), "ANA");
  EXPECT_FALSE(t->DbVendedor->isEnabled());
  escolheJose(t.get());
  lancaItem(t.get(), "1");
  t->BotaoSalvar->click();
  ASSERT_EQ(campo("SELECT Vendedor FROM tvenda"), ana) << s_.lastText();

  struct {
    const char* negada;
    bool editavel;
  } const casos[] = {{"Funcao Alt. Vendedor", false}, {"", true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.negada);
    papelBalcao("TF_Venda", caso.negada);
    s_.queueAnswer(ui::Answer::Yes);  // the warning on altering a sale
    t->BotaoAlterar->click();
    ASSERT_EQ(t->Panel4->text(), "STATUS:  Alterando");
    EXPECT_EQ(t->DbVendedor->currentText(), "ANA");
    EXPECT_EQ(t->DbVendedor->isEnabled(), caso.editavel);
    if (!caso.editavel) QTest::keyClick(t->DbVendedor, Qt::Key_Down);
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Panel4->text(), "STATUS:  Navegando") << s_.lastText();
    EXPECT_EQ(campo("SELECT Vendedor FROM tvenda"), ana);
  }
}

}  // namespace
