// TF_Venda: the header field handlers (focus colours, vehicle owner, freight type,
// mechanic, quick search, registry shortcuts, last sale caption, duplicate number) and the
// customer of a sale (name search and resolution).
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QTreeWidget>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/CotacaoCliente.h"
#include "sales/FVenda.h"

namespace {
// Handles the header fields of a sale and settles which customer it belongs to. Typing in the
// customer box fills two parallel lists, ids and names, plus a drop-down; leaving the box resolves
// the text against them into `cliente`. That customer then decides the caption, the order-number
// question, the vehicle and, by configuration, the seller. Choosing a vehicle joins the same path
// by seeding the lists with its owner. Vehicle and mechanic combos open with a blank entry, so
// their positions run one ahead of the vectors behind them.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
}  // namespace

// Every editing field takes the info-tip colour while it has the focus.
void TF_Venda::aplicaCoresDeFoco() {
  // Only children that exist at the time of the call are found, so this must run after the fields
  // are created.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
        !qobject_cast<QDateEdit*>(w))
      continue;
    // An editable combo holds a QLineEdit child that findChildren returns too; the combo already
    // has the filter.
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;  // the combo's own
    w->installEventFilter(this);
  }
  // The item list takes the tip colour for good, not only with the focus. Both base roles are set
  // so that alternating rows look alike.
  QPalette p = ListViewItems->palette();
  p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
  ListViewItems->setPalette(p);
}

void TF_Venda::DBVeiculoExit() {
  // Entry 3 gives v = 2, the third owner. Entry 0 gives -1 and no selection gives -2, and both
  // leave the customer as it is.
  const int v = DBVeiculo->currentIndex() - 1;  // the first entry is "no vehicle"
  if (v < 0 || v >= static_cast<int>(donoVeiculo_.size())) return;
  const std::int64_t dono = donoVeiculo_[static_cast<std::size_t>(v)];
  if (dono <= 0) return;
  auto r = conn_.query("Select Controle,Nome,Telefone,Telefone2,Celular,Celular2 From tcli Where Controle = :pC",
                       {{"pC", dono}});
  if (r.empty()) return;
  // CbClienteExit resolves by name alone, so the lists are cut down to this one owner first:
  // another customer with the same name cannot be taken instead. The query above does not test
  // Ativo, so an inactive owner is accepted here although the typed search leaves him out.
  clientesBusca_ = {dono};
  nomesBusca_ = {r[0]["Nome"].asString()};
  CbCliente->setEditText(q(r[0]["Nome"].asString()));
  CbClienteExit();
}

void TF_Venda::EditFreteChange() {
  // Only the first character of the entry counts: one that starts with 9 locks the freight value.
  // The value already typed is not cleared.
  const bool semFrete = EditFrete->currentText().startsWith('9');
  EditValorFrete->setEnabled(!semFrete && (Status == "Inserindo" || Status == "Alterando"));
}

void TF_Venda::DesmarcaDebito1Click() { DBMecanico->setCurrentIndex(0); }

void TF_Venda::ListViewItemsDblClick() {
  ui::showMessage(
      "Alterar ou excluir item\r\rAlterar item - Tecle F2 e chame o mesmo item ja lancado que deseja alterar.\r\r"
      "Excluir item - Clique 1 vez para selecionar o item desejado e depois tecle DELETE.\r");
}

void TF_Venda::EditCriterioRapidoChange() {
  // The search runs from the third character on, so "ab" does nothing and "abc" searches. Emptying
  // the field therefore starts no search either.
  if (EditCriterioRapido->text().size() > 2) BotaoConsultarClick();
}

void TF_Venda::CadastroClick(const char* tela) {
  // The right is checked on the registry screen being opened, not on the sale.
  if (!VerificaPermissao(conn_, "Botao Visualizar", tela)) return;
  QWidget* w = ui::createScreen(tela, this);
  if (!w) {
    ui::showMessage("Este cadastro não está disponível nesta versão.", ui::Icon::Exclamation);
    return;
  }
  // A screen that frees itself when it closes is gone after exec: freed here only if not.
  QPointer<QWidget> viva = w;
  if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
  delete viva.data();
  // The lookups matter only to a sale being entered, so they are read again only on page 1 while
  // inserting or altering.
  if (PageControl->currentIndex() == 1 && (Status == "Inserindo" || Status == "Alterando")) relerCadastro(tela);
}

// The lookup a registry feeds, read again so that its new entries appear.
void TF_Venda::relerCadastro(const char* tela) {
  const std::string t = tela;
  if (t == "TF_Cli") {
    // The vehicle is remembered by its text because a new entry can shift the positions. When the
    // text is no longer found, the blank entry is selected.
    const std::string placa = s(DBVeiculo->currentText());
    carregaVeiculos();
    const int i = DBVeiculo->findText(q(placa));
    DBVeiculo->setCurrentIndex(i < 0 ? 0 : i);
  } else if (t == "TF_Vend") {
    const int atual = DbVendedor->currentIndex();
    // Taken before the clearing below, since both the combo and the vector are needed to find the
    // id. The seller is kept by id, so a changed name does not lose him; 0 stands for no
    // selection.
    const std::int64_t antes =
        atual >= 0 && atual < static_cast<int>(vendedores_.size()) ? vendedores_[static_cast<std::size_t>(atual)] : 0;
    vendedores_.clear();
    DbVendedor->clear();
    for (const auto& r : conn_.query("Select Controle,Nome From tvend Where Ativo IS NULL Order by Nome")) {
      vendedores_.push_back(r["Controle"].asInt());
      DbVendedor->addItem(q(r["Nome"].asString()));
      if (vendedores_.back() == antes) DbVendedor->setCurrentIndex(DbVendedor->count() - 1);
    }
  } else if (t == "TF_Mec") {
    const QString antes = DBMecanico->currentText();
    // The two vectors and the combo must be refilled together: mecanicos_[i] belongs to combo
    // entry i + 1, because of the blank one added first.
    mecanicos_.clear();
    nomesMecanicos_.clear();
    DBMecanico->clear();
    DBMecanico->addItem("");
    for (const auto& r : conn_.query("Select Controle,Nome From tmec Where Ativo IS NULL Order By Nome")) {
      mecanicos_.push_back(r["Controle"].asInt());
      nomesMecanicos_.push_back(r["Nome"].asString());
      DBMecanico->addItem(q(r["Nome"].asString()));
    }
    // findText returns -1 for a mechanic no longer listed, and the max turns that into the blank
    // entry.
    DBMecanico->setCurrentIndex(std::max(0, DBMecanico->findText(antes)));
  }
}

void TF_Venda::RecuperaUltimoRegistro() {
  // The last sale is the customer's 'NC' document with the highest number, not the one with the
  // latest date.
  auto r = conn_.query(
      "Select Cliente,Documento,Numero,Data,Total From tvenda Where Cliente = :pCliente And Documento = 'NC' And "
      "Numero = (select max(Numero) from tvenda Where Cliente = :pCliente And Documento = 'NC')",
      {{"pCliente", cliente}});
  // The plain title also removes the caption left by a customer chosen before.
  if (r.empty()) {
    setWindowTitle("Lancamento de Vendas");
    return;
  }
  const auto total = rtl::Decimal::parsePlain(r[0]["Total"].asString()).value_or(rtl::Decimal());
  setWindowTitle(q("Ultimo lancamento encontrado em " + rtl::DateToStr(r[0]["Data"].asDate()) + " Documento: " +
                   r[0]["Documento"].asString() + " Numero: " + r[0]["Numero"].asString() +
                   " Total: " + vendas::Dinheiro(total)));
}

bool TF_Venda::NotaJaExiste() {
  const std::string n = s(EditNumero->text().trimmed());
  // An empty number is never a duplicate. The test looks at the number alone, whatever the
  // document type.
  if (n.empty() || conn_.query("Select Numero From tvenda Where Numero = :pNumero", {{"pNumero", n}}).empty())
    return false;
  lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", n);
  ui::showMessage("Atenção ja existe uma venda com este numero, consulte o ja existente.", ui::Icon::Error);
  // From here the entry in progress is given up and the screen goes back to the list, so a caller
  // that gets true must not go on saving.
  Status = "Navegando";
  limpaEdits();
  trataBotoes();
  // Emptied before the search, so an old quick criterion is not there when it runs. Clearing does
  // not search by itself, hence the explicit call below.
  EditCriterioRapido->clear();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
  return true;
}

void TF_Venda::CbClienteKeyPress(const QString& texto) {
  std::string limite = lib::RetornaConfiguracao(conn_, "ClienteConsultaLimiteConsulta");
  // The limit is joined to the SQL text, not bound, so it must end up as a plain number. An empty
  // or non-numeric setting becomes 50000, and so does one too long for StrToInt64Def to read.
  if (limite.empty() || !lib::ContemSomenteNumeros(limite)) limite = "50000";
  // Both lists are emptied and filled in step, because CbClienteExit uses the position of a name
  // to get its id.
  clientesBusca_.clear();
  nomesBusca_.clear();
  QStringList nomes;
  for (const auto& r : conn_.query("Select Controle,Nome,Telefone,Telefone2,Celular,Celular2 From tcli Where Ativo IS "
                                   "NULL And Nome LIKE :pN Order By Nome LIMIT " +
                                       std::to_string(rtl::StrToInt64Def(limite, 50000)),
                                   {{"pN", lib::PadraoContem(s(texto))}})) {
    clientesBusca_.push_back(r["Controle"].asInt());
    nomesBusca_.push_back(r["Nome"].asString());
    nomes << q(nomesBusca_.back());
  }
  // The list drops down under the typed text, nothing selected; typing goes on in the field.
  if (!buscaCliente_) {
    // Created at the first search and reused afterwards; later searches only replace the strings
    // of its model. The combo is the parent of both objects and frees them.
    buscaCliente_ = new QCompleter(new QStringListModel(CbCliente), CbCliente);
    // The query has already done the matching. The completer's default mode would filter again by
    // prefix and hide names that match further in.
    buscaCliente_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    buscaCliente_->setCaseSensitivity(Qt::CaseInsensitive);
    CbCliente->setCompleter(buscaCliente_);
  }
  auto* c = buscaCliente_;
  static_cast<QStringListModel*>(c->model())->setStringList(nomes);
  if (!nomes.isEmpty() && CbCliente->isVisible()) c->complete();
}

void TF_Venda::CbClienteExit() {
  const std::string nome = s(CbCliente->currentText().trimmed());
  if (nome.empty()) {
    // An emptied box drops only the id: caption, vehicle and seller stay as they were.
    cliente = 0;
    return;
  }
  std::int64_t achado = 0;
  // The whole name must match, capitals included. Among customers with the same name the first in
  // the list wins.
  for (std::size_t i = 0; i < nomesBusca_.size(); ++i)
    if (nomesBusca_[i] == nome) {
      achado = clientesBusca_[i];
      break;
    }
  // The sale's own customer, as a loaded sale shows it, stays.
  if (!achado && cliente > 0 &&
      lib::RetornaValorCampo(conn_, "Nome", "tcli", "Controle", std::to_string(cliente)) == nome)
    achado = cliente;
  // Text that matches nobody is erased together with the id, so the field does not show a name
  // without a customer behind it.
  if (!achado) {
    CbCliente->setEditText("");
    cliente = 0;
    clientesBusca_.clear();
    nomesBusca_.clear();
    return;
  }
  // Set before the calls below, since RecuperaUltimoRegistro and vendedorDaCotacao read the
  // member.
  cliente = achado;
  RecuperaUltimoRegistro();
  const std::string lista = lib::RetornaConfiguracao(conn_, "VendaCliPergNumPedNumItemXML");
  PerguntaNumPedNumItemXML =
      !lista.empty() && lib::VerificaSeCliEstaNaConfiguracaoPelaString(std::to_string(cliente), lista);
  // The vehicle: kept when it is this customer's, else the customer's first one (plate
  // order) when a plate is required, else none.
  const int v = DBVeiculo->currentIndex() - 1;
  // The range is tested before the owner is read, so "no vehicle" also goes into the branch.
  if (v < 0 || v >= static_cast<int>(donoVeiculo_.size()) || donoVeiculo_[static_cast<std::size_t>(v)] != cliente) {
    int primeiro = -1;
    for (std::size_t i = 0; i < donoVeiculo_.size() && primeiro < 0; ++i)
      if (donoVeiculo_[i] == cliente) primeiro = static_cast<int>(i);
    // With a plate required and the first match at position 4, entry 5 is selected. Without a
    // match or the requirement it is entry 0.
    DBVeiculo->setCurrentIndex(primeiro >= 0 && lib::RetornaConfiguracao(conn_, "VendaObrigatorioPlaca") == "SIM"
                                   ? primeiro + 1
                                   : 0);
  }
  if (lib::RetornaConfiguracao(conn_, "DefiniVendedorObrigCotacao") == "SIM") vendedorDaCotacao();
}

std::int64_t TF_Venda::vendedorDoUsuario() {
  // A user linked to several sellers gets the one with the lowest Controle. The result 0 means
  // none, which callers test for.
  const auto r = conn_.query("SELECT Controle FROM tvend WHERE Usuario = :pU ORDER BY Controle LIMIT 1",
                             {{"pU", std::int64_t{UsuarioLogado}}});
  return r.empty() ? 0 : r[0]["Controle"].asInt();
}

void TF_Venda::aplicaVendedorDoUsuario() {
  if (lib::RetornaConfiguracao(conn_, "DefiniVendedorAuto") != "SIM") return;
  const std::int64_t proprio = vendedorDoUsuario();
  if (proprio <= 0) return;
  if (Status == "Inserindo") {
    for (std::size_t i = 0; i < vendedores_.size(); ++i)
      if (vendedores_[i] == proprio) DbVendedor->setCurrentIndex(static_cast<int>(i));
    DbVendedor->setEnabled(false);
  } else {
    // Outside a new sale the seller is left as it is; the permission only decides whether the
    // field can be changed.
    DbVendedor->setEnabled(VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Vendedor", "TF_Venda"));
  }
}

// The seller of the customer's latest phone quotation goes into the sale; the phones by
// which it was recognised are recorded for the user's own seller.
void TF_Venda::vendedorDaCotacao() {
  // In this method `q` is the quotation and hides the file's string helper of the same name.
  std::optional<vendas::CotacaoCliente> q;
  try {
    q = vendas::CotacaoRecenteDoCliente(conn_, cliente, agora());
  } catch (const std::exception& e) {
    ui::showError("CbClienteExit", e.what());
    return;
  }
  if (!q) return;
  const std::int64_t proprio = vendedorDoUsuario();
  // Nothing is recorded or changed when the user has no seller or is himself the quotation's
  // seller.
  if (proprio > 0 && proprio != q->operador) {
    try {
      // Recorded before the seller is switched, so a failure here leaves the sale with the seller
      // it had.
      vendas::AssociaCotacaoCliente(conn_, *q, cliente, proprio, agora());
    } catch (const std::exception& e) {
      ui::showError("associar cotação x cliente pelo fone", e.what());
      return;
    }
    ui::showMessage("Cliente indicado é do vendedor " +
                        lib::RetornaValorCampo(conn_, "Nome", "tvend", "Controle", std::to_string(q->operador)) + ".",
                    ui::Icon::Exclamation);
    for (std::size_t i = 0; i < vendedores_.size(); ++i)
      if (vendedores_[i] == q->operador) DbVendedor->setCurrentIndex(static_cast<int>(i));
  }
  const bool completo =
      lib::RetornaValorCampo(conn_, "AcessoCompleto", "tpapel", "Controle", std::to_string(PapelLogado)) == "S";
  // Without full access, the user needs the permission of TF_Orc and must own the quotation. With
  // the permission, own seller 7 and quotation seller 7 unlock the field; 7 and 9 lock it.
  DbVendedor->setEnabled(completo || (VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Vendedor", "TF_Orc") &&
                                      proprio == q->operador));
}
