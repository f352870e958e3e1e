/*
 * Common frame of the registers whose records have a due date and a settlement date: it adds the
 * status, date and period filters, the four settle and due-date buttons, and the settlement box of
 * the edit page. Filter changes lead back to the list, whose query Consulta builds from filtro()
 * and the subclass's definicao(). The buttons all go through quita, which checks rights, lock and
 * current state, asks for a date, and writes to the selected row or to the rows in the grid.
 * Table, lock type, colours and what follows a settlement come from the subclass.
 */
#include "sales/credits/CadastroRegistro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "lib/Bloqueio.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "screens/Listagem.h"
#include "screens/TelaComum.h"

// Both types count months from 1, so the parts pass unchanged in both directions. An invalid QDate
// has 0 for year, month and day, and becomes an rtl::Date of zeros.
QDate ParaQDate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date DeQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }

using namespace creditos;

namespace {

void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

}  // namespace

CadastroRegistro::CadastroRegistro(db::Connection& conn, const QString& titulo, const QStringList& campos,
                                   QWidget* parent)
    : CadastroPadrao(conn, titulo, campos, parent) {
  // The filter text belongs to the field it was typed for, so this asks the base to clear it when
  // another field is chosen.
  defineLimpaFiltroAoTrocarCampo(true);
  Cadastros = new QMenu("Cadastros", MainMenu1);
  Cadastros->setObjectName("Cadastros");
  MainMenu1->insertMenu(Outros->menuAction(), Cadastros);
  BotaoExportar->hide();

  auto* barra = qobject_cast<QHBoxLayout*>(BotaoSair->parentWidget()->layout());
  // Each button goes in directly before BotaoSair, so they stand in the order of the calls and the
  // exit button stays last. The first argument is a reference to the member pointer, which the
  // lambda fills.
  auto botao = [this, barra](QPushButton*& b, const char* nome, const char* texto, const char* dica) {
    b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    // Qt makes push buttons in a dialog auto-default, and Enter would press one. Here Enter in the
    // day field must run the query instead.
    b->setAutoDefault(false);
    b->setToolTip(dica);
    barra->insertWidget(barra->indexOf(BotaoSair), b);
  };
  botao(BotaoQuitar, "BotaoQuitar", "Quitar", "Quita somente o registro selecionado");
  botao(BotaoQuitarTudo, "BotaoQuitarTudo", "Quitar Tudo", "Quitar todos os registros listados no momento");
  botao(BotaoAlteraPrevisao, "BotaoAlteraPrevisao", "Alt. Vencim.",
        "Altera a data de vencimento somente do registro selecionado");
  botao(BotaoAlteraPrevisaoTudo, "BotaoAlteraPrevisaoTudo", "Alt. Tudo",
        "Altera a data de Vencimento de todos os registros listados no momento");

  ComboBoxPeriodo = new QComboBox(PanelFiltroRapido);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  for (const char* p : kItensPeriodo) ComboBoxPeriodo->addItem(p);
  // Set before the activated signal is connected further down, and that signal is sent for user
  // choices only, so the initial period starts no query.
  ComboBoxPeriodo->setCurrentIndex(2);
  EditDia = acesso::EditLimitado(PanelFiltroRapido, "EditDia", 2, "[0-9]*");
  EditDia->setText("1");
  EditDia->setMaximumWidth(EditDia->fontMetrics().averageCharWidth() * 6);
  EditDia->hide();
  // Takes the addresses of the radio button members and fills them in step with the texts, so both
  // lists need the same length. The shared group box parent makes the buttons of one group exclude
  // each other.
  auto grupo = [this](const char* nome, const char* dica, std::initializer_list<QRadioButton**> botoes,
                      std::initializer_list<const char*> textos) {
    auto* g = new QGroupBox(PanelFiltroRapido);
    g->setObjectName(nome);
    g->setToolTip(dica);
    auto* l = new QHBoxLayout(g);
    auto t = textos.begin();
    for (auto** b : botoes) {
      *b = new QRadioButton(*t++, g);
      l->addWidget(*b);
    }
    return g;
  };
  auto* status = grupo("RGStatus", "A = em Aberto  Q = Quitado  T = Todos", {&RGStatusA, &RGStatusQ, &RGStatusT},
                       {"A", "Q", "T"});
  auto* datas = grupo("RGData", "L = por Data de Lancamento  V = por Data de Vencimento", {&RGDataL, &RGDataV},
                      {"L", "V"});
  RGStatusA->setChecked(true);
  RGDataV->setChecked(true);
  // Every widget is inserted at the same index, which pushes the earlier ones to the right, so the
  // calls run backwards. The bar reads status, date kind, "Periodo:", period, day and then
  // GBPeriodo.
  if (auto* f = qobject_cast<QHBoxLayout*>(PanelFiltroRapido->layout())) {
    const int i = f->indexOf(GBPeriodo);
    f->insertWidget(i, EditDia);
    f->insertWidget(i, ComboBoxPeriodo);
    f->insertWidget(i, new QLabel("Periodo:", PanelFiltroRapido));
    f->insertWidget(i, datas);
    f->insertWidget(i, status);
  }

  CheckBoxQuitacao = new QCheckBox(PanelPrincipal);
  CheckBoxQuitacao->setObjectName("CheckBoxQuitacao");
  Label21 = new QLabel("Quitação", PanelPrincipal);
  Label21->setObjectName("Label21");
  EditDataQuitacao = new QDateEdit(PanelPrincipal);
  EditDataQuitacao->setObjectName("EditDataQuitacao");
  EditDataQuitacao->setDisplayFormat("dd/MM/yyyy");
  EditDataQuitacao->setCalendarPopup(true);
  mostraQuitacao(std::nullopt);

  connect(BotaoQuitar, &QPushButton::clicked, this, [this] { quita(Coluna::Quitacao, false); });
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { quita(Coluna::Quitacao, true); });
  connect(BotaoAlteraPrevisao, &QPushButton::clicked, this, [this] { quita(Coluna::Vencimento, false); });
  connect(BotaoAlteraPrevisaoTudo, &QPushButton::clicked, this, [this] { quita(Coluna::Vencimento, true); });
  // clicked is sent for the user's clicks and not for setChecked, so loading a record through
  // mostraQuitacao asks for no rights.
  connect(CheckBoxQuitacao, &QCheckBox::clicked, this, [this](bool m) { cliqueQuitacao(m); });
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
  connect(EditDia, &QLineEdit::returnPressed, this, [this] { consultar(); });
  for (auto* b : {RGStatusA, RGStatusQ, RGStatusT, RGDataL, RGDataV})
    connect(b, &QRadioButton::clicked, this, [this] { voltaLista(true); });
}

// Showing the screen always starts at the list with a fresh query, whatever page it was on when it
// was hidden.
void CadastroRegistro::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Gathers the controls into plain values for SqlRegistro, and the same filter also words the
// subtitle of the printed list. The combo boxes pass bare indexes, so the order of their items is
// part of the contract with the query.
FiltroRegistro CadastroRegistro::filtro() const {
  FiltroRegistro f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.status = RGStatusA->isChecked() ? 0 : RGStatusQ->isChecked() ? 1 : 2;
  f.data = RGDataL->isChecked() ? 0 : 1;
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toStdString();
  f.inicio = DeQDate(DataInicial->date());
  f.fim = DeQDate(DataFinal->date());
  return f;
}

// Item 0 filters by one day and shows the day field, item 1 by a range and shows the two dates;
// any other item hides both. The list is queried again after the fields have their starting
// values.
void CadastroRegistro::periodoEscolhido() {
  const int p = ComboBoxPeriodo->currentIndex();
  EditDia->setVisible(p == 0);
  GBPeriodo->setVisible(p == 1);
  if (p == 0) EditDia->setText("1");
  if (p == 1) {
    // The range opens 15 days to each side of today: on 20/03 it runs from 05/03 to 04/04.
    DataInicial->setDate(ParaQDate(hoje().addDays(-15)));
    DataFinal->setDate(ParaQDate(hoje().addDays(15)));
  }
  voltaLista(true);
}

// Fills the grid and then adjusts cells in place. Grid row i must still be result row i and column
// j must be colunas[j], so nothing may sort or move the rows before the loop ends.
void CadastroRegistro::Consulta() {
  const auto q = SqlRegistro(definicao(), filtro(), hoje());
  const auto r = conn_.query(q.sql, q.params);
  const auto colunas = colunasGrade();
  std::vector<std::string> titulos, campos;
  for (const auto& c : colunas) {
    titulos.push_back(c.titulo);
    campos.push_back(c.campo);
  }
  preencheGrade(r, titulos, campos, colunaLivre());
  // Column 0 holds the record's key. It is hidden but must stay in the grid, since the mass
  // operations read the keys from there.
  DBGrid1->setColumnHidden(0, true);
  // Amounts are rewritten with two decimals, and null ones keep the text preencheGrade gave them.
  // The colour is then set cell by cell across the row.
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    for (int j = 0; j < static_cast<int>(colunas.size()); ++j)
      if (colunas[j].dinheiro && !r[i][colunas[j].campo].isNull())
        DBGrid1->item(i, j)->setText(QString::fromStdString(r[i][colunas[j].campo].asDecimal().display(2)));
    if (const auto cor = corLinha(r[i]))
      for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(QColor(cor->r, cor->g, cor->b));
  }
}

// Default colouring, which a subclass may replace, as the mix-up registers do with a rule of their
// own.
std::optional<Cor> CadastroRegistro::corLinha(const db::Row& linha) const { return CorRegistro(linha, hoje()); }

// The four buttons act on listed rows, so they show only while browsing a list that is not empty.
// The Outros menu also works while viewing, because its commands need just one record.
void CadastroRegistro::trataBotoesProprios() {
  const bool lista = Estado() == "Navegando" && DBGrid1->rowCount() > 0;
  for (auto* b : {BotaoQuitar, BotaoQuitarTudo, BotaoAlteraPrevisao, BotaoAlteraPrevisaoTudo}) b->setVisible(lista);
  BotaoExportar->hide();
  Outros->setEnabled(lista || Estado() == "Visualizando");
}

// "A" means that another user is changing the record and "E" that it is being deleted; any other
// answer counts as free. The refusal is shown here, so callers just stop on false.
bool CadastroRegistro::livre(std::int64_t controle) {
  const std::string trava = lib::ConsultaBloqueioDocumento(conn_, tipoBloqueio(), std::to_string(controle));
  if (trava != "A" && trava != "E") return true;
  aviso("Este Lacamento de " + registro() + " esta sendo " + (trava == "A" ? "alterado" : "excluido") +
        " por outro usuario.");
  return false;
}

void CadastroRegistro::quita(Coluna coluna, bool todos) {
  const bool quitar = coluna == Coluna::Quitacao;
  if (!permite(quitar ? (todos ? "Botao Quitar Tudo" : "Botao Quitar")
                      : (todos ? "Botao Alt. Vencimento Tudo" : "Botao Alt. Vencimento")))
    return;
  // The mass buttons need a selected row too, and that row must be free and not settled for the
  // operation to go on.
  const std::int64_t k = selecionado();
  if (k <= 0 || !livre(k)) return;
  const std::string t = definicao().tabela;
  db::Result linha;
  try {
    // Read again from the table, because the grid may be older than a settlement or deletion made
    // elsewhere.
    linha = conn_.query("SELECT Vencimento, Quitacao FROM " + db::quoteIdentifier(t) + " WHERE Controle = :pC",
                        {{"pC", k}});
  } catch (const std::exception& e) {
    ui::showError("consultar " + registro(), e.what());
    return;
  }
  if (linha.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return consultar();
  }
  // A settled record accepts neither a second settlement nor a new due date, so this test holds
  // for both columns.
  if (!linha[0]["Quitacao"].isNull()) {
    aviso("Este Lacamento de " + registro() + " ja consta como " + (quitar && !todos ? "quitado." : "recebido."));
    return;
  }
  const std::string vencimento =
      linha[0]["Vencimento"].isNull() ? "" : rtl::FormatDateTime(rtl::kShortDateFormat, linha[0]["Vencimento"].asDate());
  const std::string hojeTexto = rtl::FormatDateTime(rtl::kShortDateFormat, hoje());
  // The branches below fill these texts. Settling proposes today, a single due-date change
  // proposes the date now stored, and the mass due-date change proposes nothing, as the listed
  // rows may have different dates.
  std::string pergunta, titulo, prompt, proposto;
  if (quitar && !todos) {
    pergunta = "Confirma efetuar a baixa deste Lancamento de " + registro() + "?";
    titulo = prompt = "Informe a data de quitação";
    proposto = hojeTexto;
  } else if (quitar) {
    pergunta = "Atenção redobrada, leia como funciona este botão quitar tudo.\r\r- Será quitado todos os lancamentos "
               "listados neste momento.\r- Clique em Yes se sabe realmente o que esta fazendo.\r\rConfirma efetuar a "
               "quitação?";
    titulo = "Todos registros listados receberam esta data";
    prompt = "Informe a data de quitação";
    proposto = hojeTexto;
  } else if (!todos) {
    pergunta = "Confirma alteração da data de vencimento deste Lancamento de " + registro() + "?";
    titulo = "Data atual de vencimento " + vencimento;
    prompt = "Informe a nova data de vencimento";
    proposto = vencimento;
  } else {
    pergunta = "Atenção redobrada, leia como funciona este botão alterar tudo.\r\r- Será alterada a data de "
               "vencimento de todos os lancamentos listados neste momento.\r- Clique em Yes se sabe realmente o que "
               "esta fazendo.\r\rConfirma efetuar a alteração?";
    titulo = "Todos registros listados receberam esta data";
    prompt = "Informe a nova data de vencimento";
  }
  if (!ui::confirm(pergunta)) return;
  const auto data = rtl::TryStrToDate(ui::inputBox(titulo, prompt, proposto).value_or(proposto), hoje());
  if (!data) return erro(quitar ? "Data de quitação invalida." : "Data de vencimento invalida.");
  const std::string operacao = std::string(quitar ? "efetuar quitação" : "alterar vencimento") +
                               (todos ? " em massa" : "") + " no " + registro();
  try {
    if (!todos) {
      // The date check against the launch date is switched off only when settling in a register
      // whose quitaAntesDaEmissao() is true, as in the mix-up registers. The follow-up step goes
      // along with a settlement and not with a due-date change.
      switch (QuitaUm(conn_, t, coluna, k, *data, !(quitar && quitaAntesDaEmissao()),
                      quitar ? aposQuitar() : Depois{})) {
        case Resultado::Feito:
          break;
        case Resultado::AntesDaEmissao:
          aviso("A data informada é anterior à data de lançamento deste registro, nada foi alterado.");
          return;
        case Resultado::Bloqueado:
          // Called for its message alone: the lock appeared after the first check, and asking
          // again tells whether it is a change or a deletion.
          livre(k);
          return;
        // Here and in the next case the list on screen is out of date, so the code breaks out and
        // reaches consultar() at the end, unlike the two cases that return.
        case Resultado::JaQuitado:
          aviso("Este Lacamento de " + registro() + " ja consta como quitado.");
          break;
        case Resultado::NaoExiste:
          erro("O Registro que você selecionou não existe no Banco de Dados.");
          break;
      }
    } else {
      std::vector<std::int64_t> listados;
      const auto espera = ui::openWait("Processando os registros listados aguarde...");
      // The keys come from the grid and not from a new query, so the operation covers exactly the
      // rows the user has in front of them, even if others would match the filter by now.
      for (int i = 0; i < DBGrid1->rowCount(); ++i) listados.push_back(DBGrid1->item(i, 0)->text().toLongLong());
      const auto r = QuitaTodos(conn_, t, coluna, listados, *data, quitar ? aposQuitar() : Depois{});
      if (r.bloqueados > 0)
        aviso(std::to_string(r.bloqueados) +
              " registro(s) listado(s) esta(o) sendo alterado(s) ou excluido(s) por outro usuario e não foi(ram) "
              "alterado(s).");
      // Said only when nothing at all was changed; if some rows were changed, the earlier dates of
      // the others bring no message.
      if (r.alterados == 0 && r.anteriores > 0)
        aviso("Nenhum registro foi alterado: a data informada é anterior à data de lançamento dos registros em "
              "aberto listados.");
    }
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return;
  }
  consultar();
}

// Brings box, label and date field to the same state. Without a settlement the date is hidden but
// not reset, so its old value must not be read directly.
void CadastroRegistro::mostraQuitacao(const std::optional<rtl::Date>& quitacao) {
  CheckBoxQuitacao->setChecked(quitacao.has_value());
  Label21->setEnabled(quitacao.has_value());
  EditDataQuitacao->setVisible(quitacao.has_value());
  if (quitacao) EditDataQuitacao->setDate(ParaQDate(*quitacao));
}

// The box decides, not the date field, which still holds a date while it is hidden.
std::optional<rtl::Date> CadastroRegistro::quitacaoMarcada() const {
  if (!CheckBoxQuitacao->isChecked()) return std::nullopt;
  return DeQDate(EditDataQuitacao->date());
}

// Ticking and unticking need different rights, and unticking needs none while inserting, as
// nothing is stored yet. A refused click reaches the last line, which puts the box back without
// sending clicked again.
void CadastroRegistro::cliqueQuitacao(bool marcado) {
  const bool inserindo = Estado() == "Inserindo";
  if (marcado && permite("Botao Quitar")) {
    Label21->setEnabled(true);
    EditDataQuitacao->setVisible(true);
    // A settled record shows its own date again; a new settlement starts today.
    std::optional<rtl::Date> atual;
    // Unticking and ticking again by mistake would otherwise replace the stored settlement date
    // with today's. A new record has no row to ask, and a row without a date falls back to today.
    if (!inserindo && EmEdicao() > 0) {
      try {
        const auto r = conn_.query("SELECT Quitacao FROM " + db::quoteIdentifier(definicao().tabela) +
                                       " WHERE Controle = :pC",
                                   {{"pC", EmEdicao()}});
        if (!r.empty() && !r[0]["Quitacao"].isNull()) atual = r[0]["Quitacao"].asDate();
      } catch (const std::exception&) {
      }
    }
    EditDataQuitacao->setDate(ParaQDate(atual.value_or(hoje())));
    return;
  }
  if (!marcado && (inserindo || permite("Funcao Alt. Quitacao"))) {
    Label21->setEnabled(false);
    EditDataQuitacao->setVisible(false);
    return;
  }
  // Refused: the box goes back to what it was.
  CheckBoxQuitacao->setChecked(!marcado);
}

// Prints the list as it stands in the grid, with the filter described in the title and a closing
// row for the sum. It does nothing on the edit page, where no list is on screen.
void CadastroRegistro::imprimeLista(const std::string& relatorio, const std::string& titulo) {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = relatorio;
  // The key leaves the titles here and each row in the loop below. Both are needed, or the titles
  // would stand one column away from their values.
  l->titulo = titulo + " - " + SubtituloRegistro(filtro());
  // Without the hidden key; the sum of the totals closes the list.
  l->colunas.erase(l->colunas.begin());
  // Searched after the key is gone, so the index fits the shortened rows. Without a "Total" title
  // it equals the number of columns, which lies past the end.
  const auto coluna = std::find(l->colunas.begin(), l->colunas.end(), "Total") - l->colunas.begin();
  rtl::Decimal total;
  // Adds up the displayed texts, and a cell that cannot be read as a number counts as zero. Rows
  // showing 100,00 and 50,50 close with 150,50.
  for (auto& linha : l->linhas) {
    linha.erase(linha.begin());
    if (coluna < static_cast<long>(linha.size()))
      total += rtl::Decimal::parseDisplay(linha[coluna]).value_or(rtl::Decimal{});
  }
  std::vector<std::string> soma(l->colunas.size());
  // The sum goes under its own column; an index past the end is brought back to the last one, so
  // the write stays inside the row.
  if (!soma.empty()) soma[std::min<std::size_t>(coluna, soma.size() - 1)] = "Total: R$ " + total.display(2);
  l->linhas.push_back(soma);
  acesso::ImprimeListagem()(*l);
}
