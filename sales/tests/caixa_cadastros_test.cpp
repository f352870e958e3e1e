// The cash-account and payment-type registries on the private server: keys typed, drawn
// from a range or refused; the branch queue written with the row; deletes refused while
// cash-book entries, payment types, receipt lines or purchases name the row, and a failed
// delete leaving no lock behind; the payment type's field rules, its checks of the fee,
// days and copies, what it stores for empty choices, the active filter and the usage list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "platform/ui/screens.h"
#include "sales/CaixaConta.h"
#include "sales/FCaixaConta.h"
#include "sales/FTipoPagamento.h"
#include "sales/TelasVendas.h"
#include "sales/TipoPagamento.h"
#include "screens/Listagem.h"

namespace {

class Cadastros : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  void filiais() {
    c().execute("INSERT INTO tempresa (Controle, Empresa, CNPJ) VALUES (1, 'PNEUS SOL', '11222333000181')");
    c().execute("INSERT INTO tfilial (Controle, Nome, CpfCnpj) VALUES (2, 'FILIAL NORTE', '11222333000262')");
    for (const char* k : {"FilialCompCaixaContaInserir", "FilialCompCaixaContaExcluir", "FilialCompTipoPagamentoInserir",
                          "FilialCompTipoPagamentoExcluir"})
      setConfig(k, "SIM");
  }
  std::int64_t conta(const std::string& nome, const char* tipo) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcaixaconta (Nome, Tipo, GeraVale) VALUES (:pN, :pT, 'N')",
                    {{"pN", nome}, {"pT", std::string(tipo)}})
            .lastInsertId);
  }
  std::int64_t tipoPagamento(const std::string& nome, const std::string& extra = "", const std::string& valores = "") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO ttipopagamento (Nome, Janela, MeioPgtFiscal, PedeDetalha" + extra +
                        ") VALUES (:pN, 'NENHUM', 'DINHEIRO', 'SIM'" + valores + ")",
                    {{"pN", nome}})
            .lastInsertId);
  }
  static void seleciona(QTableWidget* g, std::int64_t controle) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text().toLongLong() == controle) g->selectRow(i);
  }
  void novaConta(TF_CaixaConta& t, const char* controle, const char* nome) {
    t.BotaoInserir->click();
    t.EditControle->setText(controle);
    t.EditNome->setText(nome);
    t.ComboBoxTipo->setCurrentIndex(0);
    s_.clear();
    t.BotaoSalvar->click();
  }
};

// The fiscal payment means in the order the list shows them, each with the code the NF-e
// and NFC-e payment group receives; a stored text outside the list goes out as 99.
TEST(MeioPgtFiscal, TheEighteenMeansInOrderWithTheirCodes) {
  const std::vector<std::pair<std::string, std::string>> esperados{
      {"DINHEIRO", "01"},          {"CHEQUE", "02"},
      {"CARTAO DE CREDITO", "03"}, {"CARTAO DE DEBITO", "04"},
      {"CREDITO LOJA", "05"},      {"VALE ALIMENTACAO", "10"},
      {"VALE REFEICAO", "11"},     {"VALE PRESENTE", "12"},
      {"VALE COMBUSTIVEL", "13"},  {"DUPLICATA MERCANTIL", "14"},
      {"BOLETO BANCARIO", "15"},   {"DEPOSITO BANCARIO", "16"},
      {"PAGAMENTO INSTANTANEO", "17"}, {"TRANSFERENCIA BANCARIO", "18"},
      {"PROGRAMA FIDELIDADE", "19"},   {"SEM PAGAMENTO", "90"},
      {"REGIME ESPECIAL", "98"},       {"OUTROS", "99"}};
  std::vector<std::pair<std::string, std::string>> lidos;
  for (const auto& m : vendas::MeiosPgtFiscal()) lidos.emplace_back(m, vendas::CodigoMeioPgtFiscal(m));
  EXPECT_EQ(lidos, esperados);
  for (const char* fora : {"", "PIX", "dinheiro"}) EXPECT_EQ(vendas::CodigoMeioPgtFiscal(fora), "99") << fora;
}

TEST_F(Cadastros, CashAccountKeysTypedDrawnFromTheRangeOrRefusedAndQueuedForTheBranches) {
  filiais();
  auto* t = new TF_CaixaConta(c());
  t->hoje = [] { return rtl::Date{2026, 3, 2}; };
  t->show();
  // A typed key beyond the column is refused by name, nothing written.
  novaConta(*t, "99999999999", "SANGRIA");
  EXPECT_EQ(s_.lastText(), "O Controle tem que ser um numero inteiro positivo, ou fique em branco.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixaconta"), "0");
  // No range row: the typed key is taken, the server's date is the clock's.
  t->EditControle->setText("7");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT(Nome, Tipo, GeraVale, Data, IFNULL(Ativo, '-')) FROM tcaixaconta WHERE Controle = 7"),
            "SANGRIACN2026-03-02-");
  EXPECT_EQ(campo("SELECT CONCAT(Filial, Conta, Acao) FROM tfilialcaixaconta"), "27I");
  // A typed key that exists is refused on leaving the field and on saving.
  novaConta(*t, "7", "SUPRIMENTO");
  EXPECT_EQ(s_.lastText(),
            "Já existe uma Conta cadastrada com este Controle, digite outro controle ou deixe em branco para que o "
            "Vorlen Sistema defina um para você.");
  // A range: its next key is drawn; once used up every insert is refused.
  c().execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Final) VALUES ('Cadastro de Conta do Caixa', "
              "'tcaixaconta', 100, 101)");
  for (const char* nome : {"SUPRIMENTO", "VALE", "TROCO"}) novaConta(*t, "", nome);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Controle ORDER BY Controle) FROM tcaixaconta"), "7,100,101");
  EXPECT_TRUE(s_.lastText().find("Faixa de numeração do campo controle foi esgotada") != std::string::npos)
      << s_.lastText();
  EXPECT_EQ(t->Estado(), "Inserindo");
  delete t;
}

TEST_F(Cadastros, CashAccountInUseIsKeptAndAFailedDeleteLeavesNoLock) {
  filiais();
  const auto livro = conta("CAIXA LOJA", "C"), tipo = conta("DESPESAS", "D"), livre = conta("SOBRA", "C");
  c().execute("INSERT INTO tcaixa (Conta, Documento, Numero, Data, Credito) VALUES (:pC, 'CX', '000001', "
              "'2026-03-01', 120.5)",
              {{"pC", livro}});
  tipoPagamento("BOLETO", ", ContaDebito", ", " + std::to_string(tipo));
  auto* t = new TF_CaixaConta(c());
  t->show();
  for (auto k : {livro, tipo}) {
    seleciona(t->DBGrid1, k);
    s_.clear();
    t->BotaoExcluir->click();
    EXPECT_EQ(s_.lastText(), vendas::kContaCaixaEmUso);
    EXPECT_EQ(campo("SELECT IFNULL(Edit, '-') FROM tcaixaconta WHERE Controle = " + std::to_string(k)), "-");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixaconta"), "3");
  // The account's cash-book entries on its edit page, the amount in the Brazilian mask.
  seleciona(t->DBGrid1, livro);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->ListViewUso->rowCount(), 1);
  EXPECT_EQ(t->ListViewUso->item(0, 1)->text(), "CAIXA LOJA");
  EXPECT_EQ(t->ListViewUso->item(0, 5)->text(), "120,50");
  t->BotaoVisualizar->click();
  // The server refuses the delete: the failure box, and the row is free again.
  c().execute("CREATE TRIGGER recusa_conta BEFORE DELETE ON tcaixaconta FOR EACH ROW SIGNAL SQLSTATE '45000' "
              "SET MESSAGE_TEXT = 'recusado'");
  seleciona(t->DBGrid1, livre);
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Ação: Tentativa de excluir cadastro de conta do caixa.");
  EXPECT_EQ(campo("SELECT IFNULL(Edit, '-') FROM tcaixaconta WHERE Controle = " + std::to_string(livre)), "-");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tfilialcaixaconta"), "0");
  c().execute("DROP TRIGGER recusa_conta");
  seleciona(t->DBGrid1, livre);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixaconta"), "2");
  EXPECT_EQ(campo("SELECT CONCAT(Conta, Acao) FROM tfilialcaixaconta"), std::to_string(livre) + "E");
  delete t;
}

TEST_F(Cadastros, PaymentTypeFieldRulesAndWhatItStores) {
  const auto credito = conta("VENDAS", "C");
  conta("COMPRAS", "D");
  auto* t = new TF_TipoPagamento(c());
  t->show();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->ComboBoxJanela->currentText(), "NENHUM");
  EXPECT_EQ(t->ComboBoxMeioPgtFiscal->currentText(), "OUTROS");
  EXPECT_FALSE(t->ComboBoxAdquirente->isEnabled());
  EXPECT_EQ(t->ComboBoxContaCredito->count(), 1);  // credit accounts only
  t->EditNome->setText("CARTAO VISA");
  t->EditTaxaCusto->setText("1");
  t->EditDiasPV->setText("10");
  t->ComboBoxJanela->setCurrentText("CARTAO");
  t->JanelaEscolhida();
  EXPECT_EQ(t->EditTaxaCusto->text(), "3,50");
  EXPECT_EQ(t->EditDiasPV->text(), "30");
  t->ComboBoxMeioPgtFiscal->setCurrentText("CARTAO DE CREDITO");
  t->MeioEscolhido();
  ASSERT_TRUE(t->ComboBoxAdquirente->isEnabled());
  t->ComboBoxAdquirente->setCurrentText("Stone");
  t->ComboBoxTefOperacao->setCurrentText("04 - DEBITO");
  t->OperacaoTefEscolhida();
  EXPECT_EQ(t->ComboBoxTefModalidade->currentText(), "01 - A VISTA");
  EXPECT_EQ(t->ComboBoxTefQtdParcelas->currentText(), "01 - PARCELA");
  EXPECT_FALSE(t->ComboBoxTefModalidade->isEnabled());
  EXPECT_FALSE(t->ComboBoxTefQtdParcelas->isEnabled());
  t->ComboBoxContaCredito->setCurrentIndex(0);
  // Fee, days and copies the columns cannot take are refused by name before any write.
  struct Caso {
    const char *taxa, *dias, *copias, *mensagem;
  };
  const Caso casos[] = {
      {"1,234", "30", "1", "A Taxa Custo (%) tem que ser um numero com até duas casas decimais."},
      {",,", "30", "1", "A Taxa Custo (%) tem que ser um numero com até duas casas decimais."},
      {"3,5", "3000", "1", "O campo Dias Primeiro Venc tem que ser um numero de 0 a 999."},
      {"3,5", "30", "0", "A Qtd. imp. Cupom tem que ser um numero de 1 a 9."},
  };
  for (const auto& k : casos) {
    t->EditTaxaCusto->setText(k.taxa);
    t->EditDiasPV->setText(k.dias);
    t->EditQtdImprimeCupom->setText(k.copias);
    // The fields' own filters would stop some of these texts at the keyboard; the save
    // is checked for them all the same.
    vendas::CadastroTipoPagamento tp;
    tp.nome = "X";
    tp.janela = "CARTAO";
    tp.meioPgtFiscal = "DINHEIRO";
    tp.pedeDetalha = "SIM";
    tp.taxaCusto = k.taxa;
    tp.diasPV = k.dias;
    tp.qtdImprimeCupom = k.copias;
    std::optional<vendas::RecusaCadastro> recusa;
    std::vector<std::string> tarefas;
    EXPECT_FALSE(vendas::GravaTipoPagamento(c(), tp, 0, recusa, tarefas));
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->mensagem, k.mensagem);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM ttipopagamento"), "0");
  t->EditTaxaCusto->setText("3,5");
  t->EditDiasPV->setText("30");
  t->EditQtdImprimeCupom->clear();
  s_.clear();
  t->BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  const auto r = c().query("SELECT * FROM ttipopagamento");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["TaxaCusto"].asString(), "3.50");
  EXPECT_EQ(r[0]["Adquirente"].asString(), "Stone");
  EXPECT_EQ(r[0]["ContaCredito"].asInt(), credito);
  EXPECT_TRUE(r[0]["ContaDebito"].isNull());
  EXPECT_TRUE(r[0]["QtdImprimeCupom"].isNull());
  EXPECT_EQ(r[0]["TefModalidadeFinan"].asString(), "01 - A VISTA");
  // Altered to a means that is no card: saved without its acquirer; the credit account
  // cleared by its menu is saved NULL; the stored fee is loaded as it was.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditTaxaCusto->text(), "3,50");
  EXPECT_EQ(t->ComboBoxAdquirente->currentText(), "Stone");
  t->ComboBoxMeioPgtFiscal->setCurrentText("DINHEIRO");
  t->MeioEscolhido();
  t->ComboBoxContaCredito->actions().at(0)->trigger();
  s_.clear();
  t->BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(Adquirente, '-'), IFNULL(ContaCredito, '-'), IFNULL(Edit, '-')) FROM "
                  "ttipopagamento"),
            "---");
  delete t;
}

TEST_F(Cadastros, PaymentTypeInUseFilteredListAndUsage) {
  filiais();
  const auto dinheiro = tipoPagamento("DINHEIRO"), cheque = tipoPagamento("CHEQUE"),
             antigo = tipoPagamento("ANTIGO", ", Ativo", ", 'N'");
  const auto cli = cliente("JOAO");
  c().execute("INSERT INTO tvenda (Documento, Numero, Data, Cliente) VALUES ('NC', '000123', '2026-03-01', :pC)",
              {{"pC", cli}});
  c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor, TaxaTipoVenda, VlrTaxaTipoVenda, "
              "Parcela) VALUES ('NC', '000123', :pT, 97, 3, 3, 1)",
              {{"pT", dinheiro}});
  c().execute("INSERT INTO tcompras (Documento, Numero, TipoCompra) VALUES ('COM', '000001', :pT)", {{"pT", cheque}});
  auto* t = new TF_TipoPagamento(c());
  t->show();
  for (auto k : {dinheiro, cheque}) {
    seleciona(t->DBGrid1, k);
    s_.clear();
    t->BotaoExcluir->click();
    EXPECT_EQ(s_.lastText(), vendas::kTipoPagamentoEmUso);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM ttipopagamento WHERE Edit IS NOT NULL"), "0");
  seleciona(t->DBGrid1, dinheiro);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->ListViewUso->rowCount(), 1);
  EXPECT_EQ(t->ListViewUso->item(0, 1)->text(), "JOAO");
  EXPECT_EQ(t->ListViewUso->item(0, 5)->text(), "97,00");
  EXPECT_EQ(t->ListViewUso->item(0, 7)->text(), "3,00");
  t->BotaoVisualizar->click();
  // Only the inactive types, in the list and in the print.
  t->MenuAtivoSoDesativados->trigger();
  EXPECT_EQ(t->MenuAtivoSoDesativados->text(), "◙    Somente desativados");
  EXPECT_EQ(t->MenuAtivoTodos->text(), "        Todos");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  std::vector<acesso::Listagem> impressos;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  t->BotaoImprimir->click();
  ASSERT_EQ(impressos.size(), 1u);
  ASSERT_EQ(impressos[0].linhas.size(), 1u);
  EXPECT_EQ(impressos[0].linhas[0][1], "ANTIGO");
  EXPECT_EQ(impressos[0].colunas[3], "Meio Pgt Fiscal");
  acesso::ImprimeListagem() = nullptr;
  // A type nothing names goes, and the branches hear of it.
  seleciona(t->DBGrid1, antigo);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM ttipopagamento"), "2");
  EXPECT_EQ(campo("SELECT CONCAT(TipoPagamento, Acao) FROM tfilialtipopagamento"), std::to_string(antigo) + "E");
  delete t;
}

TEST_F(Cadastros, TheMainWindowOpensTheRegistriesAndTheCashDeskByTheirClass) {
  vendas::registraTelasVendas(c());
  for (const char* tela : {"TF_TipoPagamento", "TF_CaixaConta", "TF_CaixaAbertura", "TF_CaixaFechamento"}) {
    QWidget* w = ui::createScreen(tela, nullptr);
    ASSERT_NE(w, nullptr) << tela;
    EXPECT_TRUE(w->inherits(tela)) << tela;
    delete w;
  }
}

}  // namespace
