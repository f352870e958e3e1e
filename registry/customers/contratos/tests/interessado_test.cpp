// The call log read into the interested persons' list: fields and quotes, numbers reduced
// to digits, each distinct number looked up once, refusals naming the line, the "Mostrar"
// filter newest first and the unique SMS recipients; then the screen's hand-off.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "BaseContrato.h"
#include "access/Logado.h"
#include "registry/customers/MalaDireta.h"
#include "registry/customers/contratos/FInteressado.h"
#include "registry/customers/contratos/Interessado.h"
#include "registry/customers/TelasCliente.h"
#include "platform/testing/modais.h"
#include "platform/ui/screens.h"
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

// Twelve column names, the minimum a row must also have. The reader appends a thirteenth,
// "Cliente", so adding or dropping a name here shifts the indexes 11 and 12 used by the checks.
const char* kCabecalho = "Id,Address,Kind,Line,Start,End,Dur,Agent,Ext,Queue,Result,Note\n";

// Builds one twelve-field row with the number at index 1 and the same moment as start and end. The
// quoted note holds a comma, so a split that ignored quotes would yield thirteen fields.
std::string chamada(const char* numero, const char* inicio) {
  return std::string("1,\"") + numero + "\",in,100," + inicio + "," + inicio + ",5,ANA,10,Q1,OK,\"nota, com virgula\"\n";
}

TEST(Interessados, QuotedFieldsKeepTheirCommas) {
  // Five fields come out: the comma inside quotes stays, a doubled quote becomes one, the blanks
  // around the unquoted "e" are kept, and the trailing comma yields an empty last field.
  EXPECT_EQ(contratos::CamposCSV("a,\"b, c\",\"d \"\"x\"\"\", e ,"),
            (std::vector<std::string>{"a", "b, c", "d \"x\"", " e ", ""}));
}

TEST(Interessados, EachDistinctValidNumberIsLookedUpOnceAndTheListFiltersNewestFirst) {
  // The same mobile comes in two spellings: "(041) 99988-7766" loses its punctuation and leading
  // zero and becomes 41999887766, equal to the third call. The rows are out of date order on
  // purpose, so the sorting has work to do.
  const std::string texto = std::string(kCabecalho) + chamada("(041) 99988-7766", "01/03/2026 10:00:00") +
                            chamada("041 3333-4444", "02/03/2026 09:00:00") + chamada("41999887766", "03/03/2026 08:00:00") +
                            chamada("0800123", "01/03/2026 11:00:00") + chamada("11988887777", "28/02/2026 12:00:00");
  // Counts the lookups per number, which shows both which numbers were asked about and how often.
  std::map<std::string, int> perguntas;
  const auto l = contratos::LeInteressados(texto, [&](const std::string& n) {
    ++perguntas[n];
    return n == "41999887766" ? "S" : n == "4133334444" ? "D" : "";
  });
  ASSERT_EQ(l.linhas.size(), 5u);
  ASSERT_EQ(l.colunas.size(), 13u);
  EXPECT_EQ(l.colunas[12], "Cliente");
  EXPECT_EQ(l.linhas[0][1], "41999887766");
  EXPECT_EQ(l.linhas[0][11], "nota, com virgula");
  EXPECT_EQ(l.linhas[1][1], "4133334444");
  // The leading zero goes here too, leaving six digits. The row stays in the list although its
  // number is too short to be looked up.
  EXPECT_EQ(l.linhas[3][1], "800123");
  // 800123 is absent because it was not asked about, and 41999887766 counts 1 although two rows
  // carry it.
  EXPECT_EQ(perguntas, (std::map<std::string, int>{{"11988887777", 1}, {"41999887766", 1}, {"4133334444", 1}}));
  // The filter returns indexes into l.linhas, not rows, so the joined text shows both the
  // selection and its order. Column 12 holds the lookup's answer.
  const auto numeros = [&](const std::string& t, int mostrar) {
    std::string s;
    for (auto i : contratos::FiltraInteressados(l, t, mostrar)) s += l.linhas[i][1] + "|" + l.linhas[i][12] + " ";
    return s;
  };
  // The order is 03/03, 02/03, 01/03 11:00, 01/03 10:00, 28/02. Compared as text, "28/02/2026"
  // would come first, so the dates must be compared as dates.
  EXPECT_EQ(numeros("", 0), "41999887766|S 4133334444|D 800123| 41999887766|S 11988887777| ");
  // Choice 1 keeps the rows with an empty answer, 2 those with some answer, 3 those with "S" and 4
  // those with "D".
  EXPECT_EQ(numeros("", 1), "800123| 11988887777| ");
  EXPECT_EQ(numeros("", 2), "41999887766|S 4133334444|D 41999887766|S ");
  EXPECT_EQ(numeros("", 3), "41999887766|S 41999887766|S ");
  EXPECT_EQ(numeros("", 4), "4133334444|D ");
  EXPECT_EQ(numeros("3333", 0), "4133334444|D ");
  const auto d = contratos::DestinatariosInteressados(l, contratos::FiltraInteressados(l, "", 0));
  // The recipients follow the order of the filtered rows, and the mobile found at both ends of the
  // list is written once.
  EXPECT_EQ(d.numeros, "41999887766,11988887777");
  EXPECT_EQ(d.validos, 2);
  EXPECT_EQ(d.semCelular, 2);  // the landline and the short number; the repeated mobile counts as neither
}

TEST(Interessados, AShortLineOrABadDateStopsTheImportNamingTheLine) {
  const auto le = [](const std::string& t) { contratos::LeInteressados(t, {}); };
  try {
    le(std::string(kCabecalho) + "1,2,3\n");
    // Reached when the import did not throw, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Linha 2 do arquivo com menos de 12 campos.");
  }
  try {
    // The text has the right shape but February has no day 31, so the calendar is checked and not
    // just the format.
    le(std::string(kCabecalho) + chamada("41999887766", "31/02/2026 10:00:00"));
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "'31/02/2026 10:00:00' não é uma data e hora válida (linha 2).");
  }
  EXPECT_THROW(le("a,b\n"), std::runtime_error);  // the header too
}

// Signs in user 1 under a role with full access before each test; the role row's key must equal
// PapelLogado.
class TelaInteressado : public BaseContrato {
 protected:
  void SetUp() override {
    BaseContrato::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
    // The hand-off hook outlives the test and may hold a lambda that refers to the test's local
    // vector, so it must be emptied here.
    clientes::AbreMalaDireta() = nullptr;
  }
};

TEST_F(TelaInteressado, TheFilteredMobilesGoToTheSmsCampaignUnderTheSetCustomer) {
  testing_support::TempDir pasta;
  const auto arquivo = pasta.path() / "chamadas.csv";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Importa opens it.
  std::ofstream(arquivo) << kCabecalho << chamada("(041) 99988-7766", "01/03/2026 10:00:00")
                         << chamada("41999887766", "02/03/2026 10:00:00") << chamada("11988887777", "03/03/2026 10:00:00");
  TF_Interessado t(c());
  t.consultaFilial = [](const std::string& n) { return n == "41999887766" ? "S" : ""; };
  ASSERT_TRUE(t.Importa(QString::fromStdString(arquivo.string())));
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 3);
  std::vector<clientes::EnvioMala> enviados;
  clientes::AbreMalaDireta() = [&](const clientes::EnvioMala& e) { enviados.push_back(e); };
  // Without the default customer setting nothing is handed over.
  t.BotaoMalaSMS->click();
  EXPECT_TRUE(s_.shownContaining("não existe um codigo do cliente definido como interessado padrão"));
  EXPECT_TRUE(enviados.empty());
  // The setting holds the customer's key as text. It is added while the screen is open, and the
  // next click must already find it.
  c().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES "
              "('MalaDiretaInteressadoDefiniAutoClientePadrao', :pC)",
              {{"pC", std::to_string(cli_)}});
  t.ComboBoxMostrar->setCurrentIndex(3);  // "Cadastrados Ativo"
  t.BotaoConsultar->click();
  // Both remaining rows carry the same mobile, which is why the campaign below receives a single
  // number.
  ASSERT_EQ(t.DBGrid1->rowCount(), 2);
  t.BotaoMalaSMS->click();
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0].formulario, "TF_MalaSMS");
  EXPECT_EQ(enviados[0].controle, "41999887766");
  EXPECT_EQ(enviados[0].interessado, cli_);
  EXPECT_EQ(enviados[0].destinatarios, "Cadastrados Ativo");
}

TEST_F(TelaInteressado, TheDetailIsTheCustomersRecordViewFoundByTheRowsNumberAndSavesNothing) {
  c().execute("UPDATE tcli SET Celular = '41999887766', Nome = 'MARIA DA SILVA' WHERE Controle = :pC", {{"pC", cli_}});
  testing_support::TempDir pasta;
  const auto arquivo = pasta.path() / "chamadas.csv";
  std::ofstream(arquivo) << kCabecalho << chamada("41999887766", "02/03/2026 10:00:00")
                         << chamada("11988887777", "01/03/2026 10:00:00");
  clientes::registraTelasCliente(c(), [] { return OpcoesCliente{}; }, [] { return OpcoesConCliente{}; });
  TF_Interessado t(c());
  // The empty answer leaves "Cliente" blank on both rows, so the record view has to find the
  // customer by the number itself.
  t.consultaFilial = [](const std::string&) { return ""; };
  ASSERT_TRUE(t.Importa(QString::fromStdString(arquivo.string())));
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 2);
  struct Visto {
    std::string estado, nome, status;
    bool editavel = true, alterar = true;
  };
  std::vector<Visto> vistos;
  std::string estadoDurante;
  // Takes the place of the modal run: it shows the dialog without blocking, copies out what it
  // displays and closes it.
  t.mostraFicha = [&](QDialog& d) {
    d.show();
    auto& f = dynamic_cast<TF_Cli&>(d);
    // Read while the view is open, because the list is back to "Navegando" once it closes.
    estadoDurante = t.Estado();
    vistos.push_back({f.Estado(), f.EditNome->text().toStdString(), f.PanelStatus->text().toStdString(),
                      f.PanelPrincipal->isEnabled(), !f.BotaoAlterar->isHidden()});
    f.BotaoVisualizar->click();  // "Voltar" closes the view
    EXPECT_FALSE(d.isVisible());
  };
  // The signal below is emitted by hand and moves no selection, so the current row is set first.
  // Row 0 is the newer call, the one whose number the customer holds.
  t.DBGrid1->setCurrentCell(0, 0);
  emit t.DBGrid1->cellDoubleClicked(0, 0);
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(estadoDurante, "Visualizando");
  EXPECT_EQ(vistos[0].estado, "Visualizando");
  EXPECT_EQ(vistos[0].nome, "MARIA DA SILVA");
  EXPECT_FALSE(vistos[0].editavel);
  EXPECT_FALSE(vistos[0].alterar);
  EXPECT_EQ(t.Estado(), "Navegando");
  // A number no customer holds is a warning and no view.
  t.DBGrid1->setCurrentCell(1, 0);
  emit t.DBGrid1->cellDoubleClicked(1, 0);
  EXPECT_EQ(vistos.size(), 1u);
  EXPECT_EQ(s_.lastText(), "Este registro não foi encontrado no banco de dados.");
}

// The customer's record opened from a row, in the program's own composition: shown
// modally, viewed and left with Esc ("Voltar"), it frees itself when it closes, once, and
// the list goes on.
TEST_F(TelaInteressado, TheCustomersRecordOpenedFromARowIsFreedOnce) {
  c().execute("UPDATE tcli SET Celular = '41999887766', Nome = 'MARIA DA SILVA' WHERE Controle = :pC", {{"pC", cli_}});
  testing_support::TempDir pasta;
  const auto arquivo = pasta.path() / "chamadas.csv";
  std::ofstream(arquivo) << kCabecalho << chamada("41999887766", "02/03/2026 10:00:00");
  clientes::registraTelasCliente(c(), [] { return OpcoesCliente{}; }, [] { return OpcoesConCliente{}; });
  std::vector<std::string> nomes;
  testing_support::RespondeModais responde([&](QWidget* m) {
    // The name is read before Esc, since the record frees itself on closing.
    if (auto* f = qobject_cast<TF_Cli*>(m)) nomes.push_back(f->EditNome->text().toStdString());
    QTest::keyClick(m, Qt::Key_Escape);
    return true;
  });
  TF_Interessado t(c());
  t.consultaFilial = [](const std::string&) { return ""; };
  ASSERT_TRUE(t.Importa(QString::fromStdString(arquivo.string())));
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->setCurrentCell(0, 0);
  emit t.DBGrid1->cellDoubleClicked(0, 0);
  // One entry means that no second modal, such as a warning, came up on the way.
  EXPECT_EQ(responde.vistos, std::vector<std::string>{"F_Cli"});
  EXPECT_EQ(nomes, std::vector<std::string>{"MARIA DA SILVA"});
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_TRUE(t.isVisible());
}

}  // namespace
