/*
 * Edits and lists the recurring payables kept in tcontasprecorrente, on top of the grid, states
 * and rights of CadastroPadrao. The search fills the grid, and the print reads that listing back
 * and adds a total. Insert, alter, view and delete hand their own steps to the base class as
 * callbacks, with carrega filling the edits from one record. Frequency and duration decide how the
 * day and end fields are labelled, defaulted and cleared, so their two handlers run after each
 * change to those boxes, by hand or by code. Saving gathers the edits into a
 * pagar::ContaPRecorrente, validates it and only then writes it.
 */
#include "finance/payables/FContaPRecorrente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <algorithm>

#include "finance/payables/ContaPRecorrente.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Shared by alter, delete, cancel and save, so that all four pass the base class exactly the same
// text.
const char* kLiberar = "liberar cadastro de contas a pagar recorrente";

}  // namespace

// The order of the search captions matters: Consulta takes position 0 as a search over all fields
// and positions 1 to 7 as entries 0 to 6 of its column array. A caption added or moved here must
// be matched there.
TF_ContaPRecorrente::TF_ContaPRecorrente(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Contas a Pagar Recorrente",
                     {"Todos Pesquisáveis", "Controle", "Nome", "Frequencia", "Dia", "Duração", "Mês/Ano", "Fornecedor"},
                     parent) {
  setObjectName("F_ContaPRecorrente");
  defineLimpaFiltroAoTrocarCampo(true);
  CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = acesso::EditLimitado(PanelPrincipal, "EditControle", 11, "[0-9]*");
  EditNome = acesso::EditMaiusculo(PanelPrincipal, "EditNome", 80);
  CBFrequencia = new QComboBox(PanelPrincipal);
  CBFrequencia->setObjectName("CBFrequencia");
  CBFrequencia->addItems({"Mensal", "Anual"});
  // Five characters hold a yearly day such as 10/06; the end field below needs seven for 06/2026.
  EditDiaVenc = acesso::EditLimitado(PanelPrincipal, "EditDiaVenc", 5, "[0-9/]*");
  CBDuracao = new QComboBox(PanelPrincipal);
  CBDuracao->setObjectName("CBDuracao");
  CBDuracao->addItems({"Indeterminada", "Definida"});
  EditMesAno = acesso::EditLimitado(PanelPrincipal, "EditMesAno", 7, "[0-9/]*");
  EditValor = acesso::EditLimitado(PanelPrincipal, "EditValor", 12, "[0-9,]*");
  EditValor->setAlignment(Qt::AlignRight);
  DbFornecedor = new QComboBox(PanelPrincipal);
  DbFornecedor->setObjectName("DbFornecedor");
  DbTipoPagamento = new QComboBox(PanelPrincipal);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  LabelDia = new QLabel("Dia", PanelPrincipal);
  LabelMesAno = new QLabel("Mês/Ano", PanelPrincipal);
  auto* f = new QFormLayout(PanelPrincipal);
  f->addRow(CheckBoxAtivo);
  f->addRow("Controle", EditControle);
  f->addRow("Nome", EditNome);
  f->addRow("Frequencia", CBFrequencia);
  f->addRow(LabelDia, EditDiaVenc);
  f->addRow("Duração", CBDuracao);
  f->addRow(LabelMesAno, EditMesAno);
  f->addRow("Valor", EditValor);
  f->addRow("Fornecedor", DbFornecedor);
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // activated fires only when the user picks an item, not on setCurrentIndex. That is why
  // limpaEdicao and carrega call frequenciaMudou and duracaoMudou themselves.
  connect(CBFrequencia, &QComboBox::activated, this, [this] { frequenciaMudou(); });
  connect(CBDuracao, &QComboBox::activated, this, [this] { duracaoMudou(); });
  // textEdited is not emitted by setText, so the slash that digitaBarra writes into the field does
  // not call it again.
  connect(EditDiaVenc, &QLineEdit::textEdited, this, [this](const QString& t) { digitaBarra(EditDiaVenc, t); });
  connect(EditMesAno, &QLineEdit::textEdited, this, [this](const QString& t) { digitaBarra(EditMesAno, t); });
  // Leaving the field rewrites the value with two decimals; text that cannot be parsed is replaced
  // by zero.
  connect(EditValor, &QLineEdit::editingFinished, this, [this] {
    const auto v = rtl::Decimal::parseDisplay(EditValor->text().toStdString());
    EditValor->setText(str((v ? *v : rtl::Decimal{}).edit(2)));
  });
}

void TF_ContaPRecorrente::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Builds one LIKE condition, or an OR of seven, around the single parameter :pT. Column names come
// only from the fixed array, while the search text is bound and never joined to the SQL.
void TF_ContaPRecorrente::Consulta() {
  static const char* campos[] = {"tcontasprecorrente.Controle", "tcontasprecorrente.Nome", "tcontasprecorrente.Frequencia",
                                 "tcontasprecorrente.Dia", "tcontasprecorrente.Duracao", "tcontasprecorrente.MesAno",
                                 "tforn.Nome"};
  // A combo with nothing chosen gives -1, which the clamp turns into the search over all fields;
  // the upper bound keeps campo - 1 inside the seven columns.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 7);
  std::string cond, ordem;
  if (campo == 0) {
    for (const char* c : campos) cond += std::string(cond.empty() ? "(" : " OR ") + c + " LIKE :pT";
    cond += ")";
    ordem = "tcontasprecorrente.Dia, tcontasprecorrente.Nome";
  } else {
    // Position 4, the day, reads campos[3]. The results are ordered by the searched column first
    // and by name within equal values.
    cond = std::string(campos[campo - 1]) + " LIKE :pT";
    ordem = std::string(campos[campo - 1]) + ", tcontasprecorrente.Nome";
  }
  // The left joins keep a record whose supplier or payment type is not found. Such a record has no
  // supplier name, though, so a search on the supplier alone does not return it.
  const auto r = conn_.query(
      "SELECT tcontasprecorrente.Controle, tcontasprecorrente.Nome, Frequencia, Dia, Valor, Fornecedor, "
      "tcontasprecorrente.Ativo, Duracao, MesAno, tforn.Nome AS NomeForn, ttipopagamento.Nome AS NomeTP FROM "
      "tcontasprecorrente LEFT JOIN tforn ON tforn.Controle = tcontasprecorrente.Fornecedor LEFT JOIN ttipopagamento "
      "ON ttipopagamento.Controle = tcontasprecorrente.TipoPagamento WHERE " +
          cond + " ORDER BY " + ordem,
      {{"pT", padrao()}});
  preencheGrade(r, {"Controle", "Nome", "Frequencia", "Fornecedor", "Dia", "Valor", "Tipo de Pagamento", "Duração", "Mês/Ano"},
                {"Controle", "Nome", "Frequencia", "NomeForn", "Dia", "Valor", "NomeTP", "Duracao", "MesAno"}, 1);
  // Column 5 is Valor in the lists just above. Its cells are rewritten with two decimals, and
  // Imprimir later parses this column to make its total, so moving it means changing both places.
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    DBGrid1->item(i, 5)->setText(str(r[i]["Valor"].asDecimal().display(2)));
    DBGrid1->item(i, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  LabelRegistros->setText(QString::number(r.size()) + " Registros encontrados.");
}

// Reloads both combos, keeping each record's Controle as item data, which carrega searches and
// Salvar reads. With the configuration set to SIM, only payment types that have a debit account
// are offered.
void TF_ContaPRecorrente::abreListas() {
  DbFornecedor->clear();
  for (const auto& l : conn_.query("SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
    DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  const bool soDebito = lib::RetornaConfiguracao(conn_, "ContasPRecorrenteSoTipoPagamentoContaCaixaDebito") == "SIM";
  DbTipoPagamento->clear();
  for (const auto& l : conn_.query(std::string("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL") +
                                   (soDebito ? " AND ContaDebito IS NOT NULL" : "") + " ORDER BY Nome"))
    DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  // Adding to an empty combo selects its first item, so the choice is removed here; otherwise a
  // supplier and payment type nobody picked could be saved.
  DbFornecedor->setCurrentIndex(-1);
  DbTipoPagamento->setCurrentIndex(-1);
}

// Default end for a defined duration: in 2026 it is 06/2026 for a monthly payable and 2026 for a
// yearly one.
std::string TF_ContaPRecorrente::fimPadrao() const {
  const std::string ano = std::to_string(hoje().year);
  return CBFrequencia->currentText() == "Mensal" ? "06/" + ano : ano;
}

void TF_ContaPRecorrente::frequenciaMudou() {
  const bool mensal = CBFrequencia->currentText() == "Mensal";
  LabelDia->setText(mensal ? "Dia" : "Dia/Mês");
  LabelMesAno->setText(mensal ? "Mês/Ano" : "Ano");
  // Defaults are written only while inserting, so changing the frequency of an existing record
  // leaves its day as it was.
  if (Estado() == "Inserindo") {
    EditDiaVenc->setText(mensal ? "10" : "10/06");
    EditMesAno->setText(CBDuracao->currentText() == "Definida" ? str(fimPadrao()) : QString());
  }
  // An indefinite duration has no end, so the field is emptied in every state.
  if (CBDuracao->currentText() == "Indeterminada") EditMesAno->clear();
}

void TF_ContaPRecorrente::duracaoMudou() {
  const bool definida = CBDuracao->currentText() == "Definida";
  habilita(EditMesAno, definida);
  LabelMesAno->setEnabled(definida);
  if (!definida) EditMesAno->clear();
  else if (Estado() == "Inserindo") EditMesAno->setText(str(fimPadrao()));
}

void TF_ContaPRecorrente::digitaBarra(QLineEdit* e, const QString& novo) {
  // "1006" becomes 10/06 and "062026" 06/2026 as they are typed.
  const bool anualDia = e == EditDiaVenc && CBFrequencia->currentText() == "Anual";
  const bool mensalFim = e == EditMesAno && CBFrequencia->currentText() == "Mensal";
  // Acts on the third character only: typing 100 gives 10/0, and the next digit completes 10/06.
  // When the third character is already a slash nothing changes, so backspacing from 10/0 to 10/
  // works normally. A monthly day and a yearly end take no slash.
  if ((anualDia || mensalFim) && novo.size() == 3 && novo[2] != '/') e->setText(novo.left(2) + "/" + novo.mid(2));
}

void TF_ContaPRecorrente::limpaEdicao() {
  CheckBoxAtivo->setChecked(true);
  EditControle->clear();
  EditControle->setEnabled(true);
  EditNome->clear();
  CBFrequencia->setCurrentIndex(0);
  CBDuracao->setCurrentIndex(0);
  EditValor->setText("0,00");
  DbFornecedor->setCurrentIndex(-1);
  DbTipoPagamento->setCurrentIndex(-1);
  // Both handlers run last because they read the frequency and duration just reset. While
  // inserting, the first one also fills in the default day.
  frequenciaMudou();
  duracaoMudou();
}

// Fills the edits for alter, view and delete. The lists are reloaded first, since the supplier and
// payment type can only be selected if their items are present. Returns false, after telling the
// user, when the record no longer exists.
bool TF_ContaPRecorrente::carrega(std::int64_t controle) {
  abreListas();
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcontasprecorrente WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(QString::number(controle));
  EditControle->setEnabled(false);
  EditNome->setText(str(l["Nome"].asString()));
  CBFrequencia->setCurrentIndex(CBFrequencia->findText(str(l["Frequencia"].asString())));
  CBDuracao->setCurrentIndex(CBDuracao->findText(str(l["Duracao"].asString())));
  // Must come before the day and end are set: the handlers adjust labels and may clear or default
  // those fields, which would overwrite the stored values.
  frequenciaMudou();
  duracaoMudou();
  EditDiaVenc->setText(str(l["Dia"].asString()));
  EditMesAno->setText(str(l["MesAno"].asString()));
  EditValor->setText(str(l["Valor"].asDecimal().edit(2)));
  // An id absent from the list gives -1 and leaves the combo without a choice, which Salvar reads
  // as 0.
  DbFornecedor->setCurrentIndex(DbFornecedor->findData(QVariant::fromValue<qlonglong>(l["Fornecedor"].asInt())));
  DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(l["TipoPagamento"].asInt())));
  CheckBoxAtivo->setChecked(l["Ativo"].asString() != "N");
  return true;
}

void TF_ContaPRecorrente::Inserir() {
  try {
    // Loaded before the insertion opens, so a failed query leaves the screen in its current state.
    abreListas();
  } catch (const std::exception& e) {
    ui::showError("consultar fornecedores e tipos de pagamento", e.what());
    return;
  }
  if (!abreInsercao()) return;
  CheckBoxAtivo->setFocus();
}

void TF_ContaPRecorrente::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de contas a pagar recorrente", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a alteração de uma conta a pagar recorrente.\r\r- Não existe aviso "
                    "relevante para esta operação.\r\rConfirma a alteração do registro?",
                    CheckBoxAtivo, nullptr, kLiberar);
}

void TF_ContaPRecorrente::Excluir() {
  excluiRegistro(
      "excluir cadastro de conta a pagar recorrente",
      [this](std::int64_t k) {
        // A payable in tcontasp that points to this record blocks the deletion: true means
        // refused, with the reason already shown, and false lets it go on.
        if (lib::RetornaValorCampo(conn_, "Controle", "tcontasp", "Recorrente", std::to_string(k)).empty()) return false;
        ui::showMessage(
            "Ação: Tentativa de excluir cadastro de conta a pagar recorrente.\r\rErro: este cadastro de conta a pagar "
            "recorrente não pode ser excluido, pois existem outros registros relacionados a ele lancados no "
            "sistema.\r\rSolução: Verifique o Lancamentos de Contas a Pagar.\r\rDica: Voce pode marcar este cadastro "
            "de conta a pagar recorrente como inativo para que ele não apareca mais nas listas fora daqui, fazendo "
            "isso o historico dele sera mantido e podera ser consultado sempre que quiser.",
            ui::Icon::Exclamation);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a exclusão de uma conta a pagar recorrente.\r\r- Não existe aviso relevante para "
      "esta operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        conn_.execute("DELETE FROM tcontasprecorrente WHERE Controle = :pC", {{"pC", k}});
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tcontasprecorrente.", kLiberar);
}

void TF_ContaPRecorrente::Visualizar() {
  // The right is asked for only on entering the view; a call made while already viewing skips it.
  if (Estado() != "Visualizando" && !permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de contas a pagar recorrente", [this](std::int64_t k) { return carrega(k); });
}

void TF_ContaPRecorrente::Cancelar() { cancela(EmEdicao(), kLiberar); }

void TF_ContaPRecorrente::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  // Finds the field by its object name, so the names given in the constructor must match those
  // returned by ValidaContaPRecorrente. With no match the message still appears, but the focus
  // does not move.
  const auto falha = [this](const std::string& texto, const std::string& campo) {
    erro(texto);
    if (auto* w = findChild<QWidget*>(str(campo))) w->setFocus();
  };
  pagar::ContaPRecorrente t;
  // A blank Controle converts to 0, which skips the duplicate check below. When altering, the key
  // comes from the record being edited, not from the field.
  t.controle = ins ? EditControle->text().toLongLong() : EmEdicao();
  t.nome = EditNome->text().trimmed().toStdString();
  t.frequencia = CBFrequencia->currentText().toStdString();
  t.dia = EditDiaVenc->text().toStdString();
  t.duracao = CBDuracao->currentText().toStdString();
  t.mesAno = EditMesAno->text().toStdString();
  const auto valor = rtl::Decimal::parseDisplay(EditValor->text().toStdString());
  t.valor = valor ? *valor : rtl::Decimal{};
  t.fornecedor = DbFornecedor->currentIndex() < 0 ? 0 : DbFornecedor->currentData().toLongLong();
  t.tipoPagamento = DbTipoPagamento->currentIndex() < 0 ? 0 : DbTipoPagamento->currentData().toLongLong();
  t.ativo = CheckBoxAtivo->isChecked();
  try {
    if (t.nome.empty()) return falha("O Nome tem que ser preenchido.", "EditNome");
    if (ins && t.controle &&
        !conn_.query("SELECT 1 FROM tcontasprecorrente WHERE Controle = :pC", {{"pC", t.controle}}).empty()) {
      EditControle->clear();
      return falha("Já existe uma conta a pagar recorrente cadastrado com este Controle, digite outro controle ou "
                   "deixe em branco para que o Sistema defina um para você.",
                   "EditControle");
    }
    // Tested on the text because an empty value has already become zero in t.valor and could not
    // be told apart from a typed 0.
    if (EditValor->text().isEmpty()) return falha("O Valor tem que ser preenchido.", "EditValor");
    if (const auto r = pagar::ValidaContaPRecorrente(t, hoje())) return falha(r->mensagem, r->campo);
    const auto k = pagar::GravaContaPRecorrente(conn_, t, ins);
    if (ins) EditControle->setText(QString::number(k));
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir cadastro de contas a pagar recorrente" : "alterar cadastro de contas a pagar recorrente",
                  e.what());
    return;
  }
  // Reached only after a successful write; each refusal or exception returns earlier, with the
  // edits still open for correction.
  salvo(ins, EmEdicao(), kLiberar);
}

void TF_ContaPRecorrente::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RContaPRecorrente";
  std::string sub = " Campo de consulta: " + ComboBoxCampos->currentText().toStdString();
  if (!EditCriterioRapido->text().isEmpty()) sub += " Texto digitado: " + EditCriterioRapido->text().toStdString();
  l->titulo = "Listagem do Cadastro das Contas a Pagar Recorrentes -" + sub;
  // Name, frequency, supplier, day, value, payment type, duration, end; then the sum.
  l->colunas.erase(l->colunas.begin());
  rtl::Decimal total;
  for (auto& linha : l->linhas) {
    linha.erase(linha.begin());
    // A cell that does not parse counts as zero in the total.
    total += rtl::Decimal::parseDisplay(linha[4]).value_or(rtl::Decimal{});
  }
  std::vector<std::string> soma(l->colunas.size());
  // Counted before the total row is appended, so that row is not included in the number of
  // records.
  soma[0] = "Quantidade de Registros: " + std::to_string(l->linhas.size());
  soma[4] = "Total: R$ " + total.display(2);
  l->linhas.push_back(soma);
  acesso::ImprimeListagem()(*l);
}

void TF_ContaPRecorrente::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_ContaPRecorrente", true);
}
