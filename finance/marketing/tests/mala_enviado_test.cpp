// The logs of the campaign messages sent on the private server: the list of the month
// with its failed rows standing out, the search of either address column, the correction
// of the customer's mobile (eleven digits) and e-mail address from a row, the delete and
// the printed list.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "finance/marketing/FMalaEnviado.h"
#include "sales/tests/BaseDocumento.h"
#include "screens/Listagem.h"

namespace {

// Fills both logs with rows of one customer and opens either log through the same screen class.
// Message boxes and typed input are queued on the recorder before the click that needs them, since
// the click returns only after the dialogue is over.
class MalaEnviado : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    // The role and the user are globals read by the screens. A role with full access lets the
    // tests that are not about rights pass the checks.
    PapelLogado = 1;
    UsuarioLogado = 1;
    maria_ = cliente("MARIA SILVA");
    c().execute("UPDATE tcli SET Celular = '11987654321', Email = 'maria@exemplo.com.br' WHERE Controle = :pC",
                {{"pC", maria_}});
    // Three rows fall in March 2026 and one in February, outside the listed month. The failed row
    // has a short first mobile and a valid second one, which the search and the correction tests
    // use.
    c().execute("INSERT INTO tmalasmsenviado (Status, MalaDireta, Assunto, Cliente, Celular, Celular2, Data, Hora, Obs) "
                "VALUES ('Enviado', 'Promoção', 'Oferta', :pC, '11987654321', NULL, '2026-03-02', '09:00:00', NULL), "
                "('Sucesso', 'Promoção', 'Oferta', :pC, '11987654321', NULL, '2026-03-03', '09:00:00', NULL), "
                "('Erro', 'Promoção', 'Oferta', :pC, '1198765', '11955554444', '2026-03-04', '09:00:00', "
                "'Cel 1 numero inval '), "
                "('Enviado', 'Promoção', 'Oferta', :pC, '11987654321', NULL, '2026-02-20', '09:00:00', NULL)",
                {{"pC", maria_}});
    c().execute("INSERT INTO tmalaemailenviado (Status, MalaDireta, Assunto, Cliente, Email, Email2, Data, Hora) VALUES "
                "('Erro', 'Promoção', 'Oferta', :pC, 'maria@', NULL, '2026-03-04', '10:00:00')",
                {{"pC", maria_}});
  }
  // The globals outlive the fixture, so they are reset for the tests that follow.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  TF_MalaEnviado* abre(TF_MalaEnviado::Canal canal) {
    auto* t = new TF_MalaEnviado(c(), canal);
    t->setAttribute(Qt::WA_DeleteOnClose);
    // Must be set before the query runs: the listed month starts on the 1st of this date's month.
    t->hoje = [] { return rtl::Date{2026, 3, 10}; };
    t->EditCriterioRapido->setText("");
    t->BotaoConsultar->click();
    t->show();
    return t;
  }
  // Finds a row by its status in column 1, so tests do not depend on the list's order; -1 when
  // there is none.
  static int linhaDe(TF_MalaEnviado* t, const QString& status) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 1)->text() == status) return i;
    return -1;
  }
  std::int64_t maria_ = 0;
};

TEST_F(MalaEnviado, TheMonthsRowsAreListedWithFailuresStandingOut) {
  auto* t = abre(TF_MalaEnviado::Canal::SMS);
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);  // the row of February is before the 1st
  const int erro = linhaDe(t, "Erro");
  ASSERT_GE(erro, 0);
  EXPECT_EQ(t->DBGrid1->item(erro, 0)->background().color(), QColor(0xFF, 0xA0, 0x7A));
  EXPECT_NE(t->DBGrid1->item(linhaDe(t, "Sucesso"), 0)->background().color(), QColor(0xFF, 0xA0, 0x7A));
  // "Todos os Emails" finds a number by either mobile column.
  t->ComboBoxCampos->setCurrentIndex(6);
  // "5555" occurs only in the second mobile of the failed row, so a hit shows that this column is
  // searched too.
  t->EditCriterioRapido->setText("5555");
  t->BotaoConsultar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 1)->text(), "Erro");
  t->close();
}

// Ten digits are refused, and so are eleven characters with a letter among them. After each
// refusal the customer must still have the old number.
TEST_F(MalaEnviado, ACorrectedMobileMustBeElevenDigits) {
  auto* t = abre(TF_MalaEnviado::Canal::SMS);
  t->DBGrid1->selectRow(linhaDe(t, "Erro"));
  struct Caso {
    const char* digitado;
    const char* mensagem;
    const char* gravado;
  } casos[] = {{"1198765432", "Numero do celular deve conter 11 digitos.", "11987654321"},
               {"1198765432a", "Numero do celular deve conter 11 digitos.", "11987654321"},
               {"11912345678", "Parabens cadastro do cliente atualizado com sucesso.", "11912345678"}};
  for (const auto& caso : casos) {
    s_.queueAnswer(ui::Answer::Yes);
    // The confirmation and the typed number are both queued first, in the order in which they are
    // asked.
    s_.queueInput(std::string(caso.digitado));
    t->BotaoEndereco->click();
    EXPECT_EQ(s_.lastText(), caso.mensagem) << caso.digitado;
    EXPECT_EQ(campo("SELECT Celular FROM tcli WHERE Controle = :pC", {{"pC", maria_}}), caso.gravado);
  }
  // The log row itself is not changed.
  EXPECT_EQ(campo("SELECT Celular FROM tmalasmsenviado WHERE Status = 'Erro'"), "1198765");
  // A row held by another workstation is refused before anything is asked.
  c().execute("UPDATE tmalasmsenviado SET Edit = 'A' WHERE Status = 'Erro'");
  const auto perguntas = s_.boxes().size();
  t->BotaoEndereco2->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario");
  // Just one more box, the refusal itself: neither the confirmation nor the input was shown.
  EXPECT_EQ(s_.boxes().size(), perguntas + 1);
  t->close();
}

// The correction writes to the customer's record, and only after the address has passed the check.
TEST_F(MalaEnviado, TheEmailLogCorrectsTheAddressOnlyWithAValidOne) {
  auto* t = abre(TF_MalaEnviado::Canal::Email);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::nullopt);  // cancelled: the row's own address, which is invalid
  t->BotaoEndereco->click();
  EXPECT_EQ(s_.lastText(), "E-mail ivalido.");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("maria.silva@exemplo.com.br"));
  t->BotaoEndereco->click();
  EXPECT_EQ(campo("SELECT Email FROM tcli WHERE Controle = :pC", {{"pC", maria_}}), "maria.silva@exemplo.com.br");
  t->close();
}

TEST_F(MalaEnviado, DeleteAndPrintWorkOnTheListedRows) {
  std::vector<acesso::Listagem> impressos;
  // The hook catches the listing instead of printing it. It refers to the local vector, so it is
  // taken out again before the test ends.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  auto* t = abre(TF_MalaEnviado::Canal::SMS);
  t->BotaoImprimir->click();
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].titulo, "Listagem da Relação Mala Direta via SMS enviado");
  // The print holds what the grid lists, so the February row is not in it.
  EXPECT_EQ(impressos[0].linhas.size(), 3u);
  t->DBGrid1->selectRow(linhaDe(t, "Sucesso"));
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro excluido com sucesso."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tmalasmsenviado WHERE Status = 'Sucesso'"), "0");
  // The grid is refreshed by the delete itself: 3 rows become 2 without another query click.
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  acesso::ImprimeListagem() = nullptr;
  t->close();
}

// Role 2 may view both logs but not alter them, so a refusal to unlock can only come from the
// missing right to alter.
TEST_F(MalaEnviado, UnlockingARowNeedsTheRightToAlterInBothLogs) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  for (const char* form : {"TF_MalaSMSEnviado", "TF_MalaEmailEnviado"})
    for (const char* f : {"Botao Visualizar", "Botao Alterar"}) {
      const auto id = c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES (:pN, :pF)",
                                  {{"pN", std::string(f)}, {"pF", std::string(form)}})
                          .lastInsertId;
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                  {{"pF", static_cast<std::int64_t>(id)}, {"pH", std::string(f) == "Botao Alterar" ? "N" : "S"}});
    }
  // Without a condition this locks the February row as well, which is why 4 rows are counted below
  // although the grid lists 3.
  c().execute("UPDATE tmalasmsenviado SET Edit = 'A'");
  c().execute("UPDATE tmalaemailenviado SET Edit = 'A'");
  for (auto canal : {TF_MalaEnviado::Canal::SMS, TF_MalaEnviado::Canal::Email}) {
    PapelLogado = 2;
    auto* t = abre(canal);
    t->DBGrid1->selectRow(0);
    s_.queueAnswer(ui::Answer::Yes);
    t->EfetuarDesbloqueio->trigger();
    EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
    const char* tabela = canal == TF_MalaEnviado::Canal::SMS ? "tmalasmsenviado" : "tmalaemailenviado";
    // After the refusal the locks must all still be there: 4 in the SMS log, 1 in the e-mail log.
    EXPECT_EQ(campo(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE Edit = 'A'"),
              canal == TF_MalaEnviado::Canal::SMS ? "4" : "1");
    // The administrator's role clears it.
    PapelLogado = 1;
    s_.queueAnswer(ui::Answer::Yes);
    t->EfetuarDesbloqueio->trigger();
    EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
    t->close();
  }
}

// Viewing a sent message's row asks "Botao Visualizar" of its own log.
TEST_F(MalaEnviado, ViewingARowNeedsTheRightToViewItsLog) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  // Registers the functions in tfuncao; the insert below selects from that table and would add
  // nothing if they were not there.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  for (auto canal : {TF_MalaEnviado::Canal::SMS, TF_MalaEnviado::Canal::Email}) {
    const std::string tela = canal == TF_MalaEnviado::Canal::SMS ? "TF_MalaSMSEnviado" : "TF_MalaEmailEnviado";
    for (const char* habilitado : {"N", "S"}) {
      SCOPED_TRACE(tela + " " + habilitado);
      // Leaves a single right in force per pass, that of the log being opened, so the other log's
      // right cannot help.
      c().execute("DELETE FROM tpapelfuncao");
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, :pH FROM tfuncao WHERE "
                  "Nome = 'Botao Visualizar' AND Formulario = :pF",
                  {{"pH", std::string(habilitado)}, {"pF", tela}});
      PapelLogado = 2;
      auto* t = abre(canal);
      t->DBGrid1->selectRow(0);
      // Drops boxes shown while opening, so the last text checked comes from the click.
      s_.clear();
      t->BotaoVisualizar->click();
      if (*habilitado == 'S') {
        // The screen's state tells whether the row was opened; a refusal leaves it browsing.
        EXPECT_EQ(t->Estado(), "Visualizando");
      } else {
        EXPECT_EQ(t->Estado(), "Navegando");
        EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
      }
      t->close();
    }
  }
}

}  // namespace
