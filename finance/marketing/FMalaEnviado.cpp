/*
 * Shows the rows of one sent-message log, `tmalaemailenviado` or `tmalasmsenviado`, chosen once by
 * `canal_`; `sms()` then picks table, columns, labels and messages throughout. `Consulta` runs the
 * statement that `sqlLista` builds from the search field, the typed pattern and `Periodo`, while
 * `carrega` fills the read-only fields from one row for viewing, altering and deleting. Nothing is
 * written to the log except by `Excluir`, which removes a row. `CorrigeEndereco` takes its
 * customer from the log row but writes to `tcli`, so the log keeps the address it was recorded
 * with.
 */
#include "finance/marketing/FMalaEnviado.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <cctype>

#include "lib/Bloqueio.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "screens/Listagem.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The positions are what `sqlLista` switches on through `ComboBoxCampos->currentIndex()`:
// "Controle" is 1 and "Obs" is 7, while 0 falls to the default branch that searches every field.
// Reordering or inserting a name here needs the same change in that switch.
const QStringList kCampos = {"Todos Pesquisáveis", "Controle", "Status",          "Mala Direta",
                             "Assunto",            "Cliente",  "Todos os Emails", "Obs"};

// The field belongs to `pai`, which deletes it, and is read-only because log rows are shown here
// and never typed.
QLineEdit* campo(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  return e;
}

}  // namespace

// The texts passed to the base compare the `canal` argument directly, since `canal_`, and with it
// `sms()`, has no value until the base is constructed. From the body onwards `sms()` can be used.
TF_MalaEnviado::TF_MalaEnviado(db::Connection& conn, Canal canal, QWidget* parent)
    : CadastroPadrao(conn,
                     canal == Canal::SMS ? "Consulta de Mala Direta por SMS enviado"
                                         : "Consulta de Mala Direta por E-mail enviado",
                     kCampos, parent),
      canal_(canal) {
  setObjectName(sms() ? "F_MalaSMSEnviado" : "F_MalaEmailEnviado");
  EditControle = campo(PanelPrincipal, "EditControle");
  EditStatus = campo(PanelPrincipal, "EditStatus");
  EditMalaDireta = campo(PanelPrincipal, "EditMalaDireta");
  EditAssunto = campo(PanelPrincipal, "EditAssunto");
  EditNome = campo(PanelPrincipal, "EditNome");
  EditEndereco = campo(PanelPrincipal, sms() ? "EditCelular" : "EditEmail");
  EditEndereco2 = campo(PanelPrincipal, sms() ? "EditCelular2" : "EditEmail2");
  EditData = campo(PanelPrincipal, "EditData");
  EditHora = campo(PanelPrincipal, "EditHora");
  EditObs = campo(PanelPrincipal, "EditObs");
  auto* g = new QGridLayout(PanelPrincipal);
  // Label and field are paired here and the loop lays them out in this order, one per row. The two
  // address fields serve both channels, so only their captions change.
  const std::pair<const char*, QLineEdit*> campos[] = {
      {"Controle", EditControle},      {"Status", EditStatus},
      {"Mala Direta", EditMalaDireta}, {"Assunto", EditAssunto},
      {"Nome", EditNome},              {sms() ? "Celular" : "Email", EditEndereco},
      {sms() ? "Celular 2" : "Email 2", EditEndereco2},
      {"Data", EditData},              {"Hora", EditHora},
      {"Obs", EditObs}};
  int linha = 0;
  for (const auto& [rotulo, w] : campos) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), linha, 0);
    g->addWidget(w, linha++, 1);
  }
  // After the loop `linha` is the first row without a field; giving it the stretch keeps the
  // fields packed at the top when the panel grows.
  g->setRowStretch(linha, 1);

  BotaoEndereco = new QPushButton(sms() ? "Alt. Celular" : "Alt. E-mail", this);
  BotaoEndereco->setObjectName(sms() ? "BotaoCelular" : "BotaoEmail");
  BotaoEndereco->setToolTip(sms() ? "Permite alterar o numero do Celular direto no Cadastro deste Cliente"
                                  : "Permite alterar o E-mail direto no Cadastro deste Cliente");
  BotaoEndereco2 = new QPushButton(sms() ? "Alt. Celular 2" : "Alt. E-mail 2", this);
  BotaoEndereco2->setObjectName(sms() ? "BotaoCelular2" : "BotaoEmail2");
  BotaoEndereco2->setToolTip(sms() ? "Permite alterar o numero do Celular 2 direto no Cadastro deste Cliente"
                                   : "Permite alterar o E-mail 2 direto no Cadastro deste Cliente");
  // Both buttons go in just before `BotaoImprimir`. Inserting at the same index pushes the earlier
  // one right, so the second is inserted first: with the print button at 3, `BotaoEndereco2` takes
  // 3, then `BotaoEndereco` takes 3 and moves it to 4, leaving print at 5. A layout that is not a
  // box, or lacks the button, gets them appended in plain order.
  if (auto* barra = BotaoImprimir->parentWidget()->layout()) {
    const int i = barra->indexOf(BotaoImprimir);
    if (auto* caixa = qobject_cast<QBoxLayout*>(barra); caixa && i >= 0) {
      caixa->insertWidget(i, BotaoEndereco2);
      caixa->insertWidget(i, BotaoEndereco);
    } else {
      barra->addWidget(BotaoEndereco);
      barra->addWidget(BotaoEndereco2);
    }
  }
  for (auto* b : {BotaoEndereco, BotaoEndereco2}) b->setAutoDefault(false);
  connect(BotaoEndereco, &QPushButton::clicked, this, [this] { CorrigeEndereco(false); });
  connect(BotaoEndereco2, &QPushButton::clicked, this, [this] { CorrigeEndereco(true); });

  if (sms()) {
    // Shown as the log has always shown it, and not part of the search.
    RGStatus = new QGroupBox("Status", PanelFiltroRapido);
    RGStatus->setObjectName("RGStatus");
    RGStatus->setToolTip("S = Sucesso  E = Erro N = Nuvem  T = Todos");
    auto* l = new QHBoxLayout(RGStatus);
    for (const char* item : {"S", "E", "N", "T"}) {
      auto* r = new QRadioButton(item, RGStatus);
      // The comparison goes through `std::string` because comparing two `const char*` would
      // compare addresses, not text. "T" starts selected.
      r->setChecked(std::string(item) == "T");
      l->addWidget(r);
    }
    RGStatus->setEnabled(false);
    if (PanelFiltroRapido->layout()) PanelFiltroRapido->layout()->addWidget(RGStatus);
  }
  // The first lambda lets `Periodo` ask for today's date through `hoje()`. The second empties the
  // quick criterion and puts the focus there before it queries again, so the new listing does not
  // start from text typed earlier.
  Periodo.monta(*this, GBPeriodo, DataInicial, DataFinal, [this] { return hoje(); }, [this] {
    EditCriterioRapido->clear();
    EditCriterioRapido->setFocus();
    consultar();
  });
  defineLimpaFiltroAoTrocarCampo(true);
  // The first listing comes last because `sqlLista` reads `canal_`, `ComboBoxCampos` and
  // `Periodo`, which must all be ready. Virtual calls made from this body already reach the
  // overrides of this class.
  consultar();
}

// Returns the listing's SELECT and fills `p` with the values it names, so text and parameters must
// be used together. Table and column names are fixed strings chosen by channel; what the user
// typed travels only as `:pP`. The LEFT JOIN keeps log rows whose customer is not found in `tcli`,
// with empty names.
std::string TF_MalaEnviado::sqlLista(db::Params& p) const {
  const std::string t = tabela();
  const std::string e1 = t + (sms() ? ".Celular" : ".Email"), e2 = t + (sms() ? ".Celular2" : ".Email2");
  p.set("pP", padrao());
  // Joins the columns into one parenthesised test: {"a", "b"} gives "(a LIKE :pP OR b LIKE :pP)".
  // The parentheses matter because the period condition follows, and AND would otherwise bind to
  // the last OR term alone. The list must have at least one column, or the opening parenthesis is
  // missing.
  const auto como = [](const std::vector<std::string>& colunas) {
    std::string s;
    for (const auto& c : colunas) s += (s.empty() ? "(" : " OR ") + c + " LIKE :pP";
    return s + ")";
  };
  // Rows that tie on the chosen field come newest first. The orders by `Controle` do not need it,
  // as they already run from the highest key down.
  const std::string depois = ", " + t + ".Data DESC, " + t + ".Hora DESC";
  std::string condicao, ordem;
  // Each case matches a position in `kCampos`. The customer search looks at both `Nome` and
  // `NomeFantasia`, and the address search at both addresses, though each sorts by the first of
  // the pair alone.
  switch (ComboBoxCampos->currentIndex()) {
    case 1: condicao = como({t + ".Controle"}); ordem = t + ".Controle DESC"; break;
    case 2: condicao = como({t + ".Status"}); ordem = t + ".Status" + depois; break;
    case 3: condicao = como({t + ".MalaDireta"}); ordem = t + ".MalaDireta" + depois; break;
    case 4: condicao = como({t + ".Assunto"}); ordem = t + ".Assunto" + depois; break;
    case 5: condicao = como({"tcli.Nome", "tcli.NomeFantasia"}); ordem = "tcli.Nome" + depois; break;
    case 6: condicao = como({e1, e2}); ordem = e1 + depois; break;
    case 7: condicao = como({t + ".Obs"}); ordem = t + ".Obs" + depois; break;
    default:
      condicao = como({t + ".Controle", t + ".Status", t + ".MalaDireta", t + ".Assunto", "tcli.Nome",
                       "tcli.NomeFantasia", e1, e2, t + ".Obs"});
      ordem = t + ".Controle DESC";
  }
  // The aliases `Endereco` and `Endereco2` hide the channel from the code that reads the result,
  // and `Controle_1` keeps the customer's key apart from the log's. The text from
  // `Periodo.condicao` is appended straight after the closing parenthesis, so it has to bring its
  // own leading AND when it is not empty.
  return "SELECT " + t + ".Controle, " + t + ".Status, " + t + ".MalaDireta, " + t + ".Assunto, " + t + ".Cliente, " +
         e1 + " AS Endereco, " + e2 + " AS Endereco2, " + t + ".Data, " + t + ".Hora, " + t +
         ".Obs, tcli.Controle AS Controle_1, tcli.Nome, tcli.NomeFantasia FROM " + t + " LEFT JOIN tcli ON " + t +
         ".Cliente = tcli.Controle WHERE " + condicao + Periodo.condicao(t + ".Data", p) + " ORDER BY " + ordem;
}

// The SQL is built in a statement of its own because `sqlLista` also fills `p`; inside the `query`
// call the order of evaluating the arguments would not be guaranteed. Headings and column names
// pair up by position, and the colouring loop reads "Status" at column 1, so moving it in the
// lists means changing that index too.
void TF_MalaEnviado::Consulta() {
  db::Params p;
  const std::string sql = sqlLista(p);
  preencheGrade(conn_.query(sql, p),
                {"Controle", "Status", "Mala Direta", "Assunto", "Nome", sms() ? "Celular" : "Email",
                 sms() ? "Celular 2" : "Email 2", "Data", "Hora", "Obs"},
                {"Controle", "Status", "MalaDireta", "Assunto", "Nome", "Endereco", "Endereco2", "Data", "Hora", "Obs"},
                4);
  // A message that failed stands out.
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (DBGrid1->item(i, 1) && DBGrid1->item(i, 1)->text() == "Erro")
      for (int k = 0; k < DBGrid1->columnCount(); ++k)
        if (auto* it = DBGrid1->item(i, k)) it->setBackground(QColor(0xFF, 0xA0, 0x7A));
}

void TF_MalaEnviado::limpaEdicao() {
  for (auto* e : {EditControle, EditStatus, EditMalaDireta, EditAssunto, EditNome, EditEndereco, EditEndereco2,
                  EditData, EditHora, EditObs})
    e->clear();
}

// The correction buttons need a selected row, so they are hidden while a record is being edited or
// when nothing is selected.
void TF_MalaEnviado::trataBotoesProprios() {
  const bool navegando = Estado() == "Navegando" && selecionado() > 0;
  BotaoEndereco->setVisible(navegando);
  BotaoEndereco2->setVisible(navegando);
}

// Loads one row into the fields and tells whether it was found. The fields are cleared first, so a
// row deleted meanwhile by someone else leaves them blank, not showing the previous record, and
// the false result tells the caller to stop.
bool TF_MalaEnviado::carrega(std::int64_t controle) {
  limpaEdicao();
  db::Params p;
  p.set("pC", controle);
  const std::string t = tabela();
  const auto r = conn_.query("SELECT " + t + ".Controle, " + t + ".Status, " + t + ".MalaDireta, " + t + ".Assunto, " +
                                 t + (sms() ? ".Celular" : ".Email") + " AS Endereco, " + t +
                                 (sms() ? ".Celular2" : ".Email2") + " AS Endereco2, " + t + ".Data, " + t + ".Hora, " +
                                 t + ".Obs, tcli.Nome FROM " + t + " LEFT JOIN tcli ON " + t +
                                 ".Cliente = tcli.Controle WHERE " + t + ".Controle = :pC",
                             p);
  if (r.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(q(l["Controle"].asString()));
  EditStatus->setText(q(l["Status"].asString()));
  EditMalaDireta->setText(q(l["MalaDireta"].asString()));
  EditAssunto->setText(q(l["Assunto"].asString()));
  EditNome->setText(q(l["Nome"].asString()));
  EditEndereco->setText(q(l["Endereco"].asString()));
  EditEndereco2->setText(q(l["Endereco2"].asString()));
  // A null date has to be tested before formatting and leaves the field blank. In this format `mm`
  // is the month, so 5 March 2024 reads 05/03/2024.
  EditData->setText(l["Data"].isNull() ? QString() : q(rtl::FormatDateTime("dd/mm/yyyy", l["Data"].asDate())));
  EditHora->setText(q(l["Hora"].asString()));
  EditObs->setText(q(l["Obs"].asString()));
  return true;
}

void TF_MalaEnviado::Inserir() {
  // Rows come only from the senders: the page opens empty and saving writes nothing.
  abreInsercao();
}

void TF_MalaEnviado::Alterar() {
  // `carrega` is handed over as the loader, and an empty result ends the operation before the
  // confirmation is asked. Past that point `*c` holds the key.
  const auto c = abreAlteracao(sms() ? "alterar mala direta de SMS enviado" : "alterar mala direta de e-mail enviado",
                               [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  const std::string o = sms() ? "SMS" : "E-mail";
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Mala Direta de " + o + " enviado.\r\r- Modificar "
                    "uma Mala Direta de " + o + " enviado pode implicar em como o sistema se comporta.\r- No relatorio "
                    "de Mala Direta de " + o + " enviado, pode ficar diferente da realidade.\r\rConfirma a alteração "
                    "do registro?",
                    EditObs, nullptr, "liberar mala direta enviada");
}

void TF_MalaEnviado::Excluir() {
  const std::string o = sms() ? "SMS" : "E-mail";
  // These are static and the conditional further down picks one of two named strings without
  // making a copy, so the pointer from `c_str()` stays valid for as long as `excluiRegistro` may
  // need it.
  static const std::string falhaEmail =
      "Erro de excessão, não foi possivel excluir o registro em tmalaemailenviado.";
  static const std::string falhaSMS = "Erro de excessão, não foi possivel excluir o registro em tmalasmsenviado.";
  excluiRegistro(
      "excluir mala direta enviada", [](std::int64_t) { return false; }, [&](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão desta Mala Direta " + o + " enviado.\r\r- Excluir uma Mala Direta " + o +
          " enviado implicara em não mais aparecer no relatorio.\r\rConfirma a exclusão do registro?",
      [&](std::int64_t k) {
        // A table name cannot be a bound parameter, so it is concatenated, and `tabela()` returns
        // one of two fixed names. The row's key is bound.
        conn_.execute("delete from " + tabela() + " where Controle = :pC", {{"pC", k}});
        return std::vector<std::string>{};
      },
      (sms() ? falhaSMS : falhaEmail).c_str(), "liberar mala direta enviada");
}

void TF_MalaEnviado::Visualizar() {
  visualizaRegistro("visualizar mala direta enviada", [&](std::int64_t c) { return carrega(c); });
}

void TF_MalaEnviado::Salvar() {
  // Nothing of the log is typed: the senders write its rows.
}

void TF_MalaEnviado::Cancelar() { cancela(EmEdicao(), "liberar mala direta enviada"); }

void TF_MalaEnviado::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // No listing means nothing to print, so the method ends before it touches `l`. The report name
  // and title are filled in here because they depend on the channel.
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = sms() ? "TF_RMalaSMSEnviado" : "TF_RMalaEmailEnviado";
  l->titulo = sms() ? "Listagem da Relação Mala Direta via SMS enviado"
                    : "Listagem da Relação Mala Direta via e-mail enviado";
  acesso::ImprimeListagem()(*l);
}

void TF_MalaEnviado::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta(formulario(), true);
}

// Corrects the customer's registry through a chain of checks: permission, selected row, lock,
// confirmation, reading the current value, validation. Each one that fails returns before the
// UPDATE, so `tcli` is touched only at the end. The grid is not reloaded, since the log row itself
// does not change.
void TF_MalaEnviado::CorrigeEndereco(bool segundo) {
  if (!permite(sms() ? "Botao Alt. Celular" : "Botao Alt. E-mail")) return;
  const std::int64_t c = selecionado();
  if (c <= 0) return;
  // "A" means the row is being altered and "E" that it is being deleted by another user; any other
  // answer lets the correction go on.
  const auto bloqueio = lib::ConsultaBloqueioDocumento(conn_, tipoBloqueio(), std::to_string(c));
  if (bloqueio == "A" || bloqueio == "E") {
    ui::showMessage(bloqueio == "A" ? "Este registro esta sendo alterado por outro usuario"
                                    : "Este registro esta sendo excluido por outro usuario",
                    ui::Icon::Exclamation);
    return;
  }
  const std::string dois = segundo ? " 2" : "";
  if (!ui::confirm(sms() ? "Confirma efetuar alteração do numero do celular" + dois + "?"
                         : std::string("Confirma efetuar alteração do E-mail?")))
    return;
  // Gives "Celular", "Celular2", "Email" or "Email2". The log and `tcli` use the same column
  // names, so this one string serves both the SELECT and the UPDATE.
  const std::string coluna = std::string(sms() ? "Celular" : "Email") + (segundo ? "2" : "");
  std::string atual;
  std::int64_t cliente = 0;
  try {
    const auto r = conn_.query("SELECT Cliente, " + coluna + " FROM " + tabela() + " WHERE Controle = :pC", {{"pC", c}});
    // A row that has vanished is turned into an exception so that it leaves by the same path as a
    // failed query, before `r[0]` is read.
    if (r.empty()) throw std::runtime_error("registro inexistente");
    cliente = r[0]["Cliente"].asInt();
    atual = r[0][coluna].asString();
  } catch (const std::exception&) {
    if (sms()) ui::showMessage("Numero do Celular" + dois + " invalido.", ui::Icon::Error);
    return;
  }
  const std::string titulo = sms() ? "Informe o numero do celular" + dois + " correto" : "Informe o E-mail" + dois + " correto";
  // The current address is offered for editing, and it also stands in when the box returns no
  // value. In that case it still goes through the validation and the update below.
  const std::string novo = ui::inputBox(titulo, titulo, atual).value_or(atual);
  // The number must be digits alone: "11900000000" passes, while "(11) 90000-0000" fails on length
  // and on its mask. The lambda takes `unsigned char` because `std::isdigit` is undefined for
  // negative values, which accented bytes can give.
  if (sms()) {
    // Eleven digits: area code and mobile number.
    if (novo.size() != 11 || !std::all_of(novo.begin(), novo.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
      ui::showMessage("Numero do celular" + dois + " deve conter 11 digitos.", ui::Icon::Error);
      return;
    }
  } else if (!lib::ValidaEmail(novo)) {
    ui::showMessage("E-mail" + dois + " ivalido.", ui::Icon::Error);
    return;
  }
  try {
    conn_.execute("update tcli set " + coluna + " = :pValor where Controle = :pC", {{"pValor", novo}, {"pC", cliente}});
  } catch (const std::exception&) {
    ui::showMessage("Não foi possivel atualizar o cadastro do cliente.", ui::Icon::Error);
    return;
  }
  ui::showMessage("Parabens cadastro do cliente atualizado com sucesso.", ui::Icon::Information);
}
