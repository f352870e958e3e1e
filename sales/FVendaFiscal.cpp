// TF_Venda: the fiscal buttons and submenus by the documents issued for the selected
// sale, its payments in the window caption, the payment button and the NF-e reference
// and correction-letter screens.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/RotinasVenda.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/CupomVenda.h"
#include "sales/EstadoFiscal.h"
#include "sales/FVenda.h"

namespace {

// Matches the fiscal buttons and menus to the documents of the selected sale, and opens its
// payment, NF-e reference and correction-letter screens. The list's two fiscal fields are turned
// into one optional state per document kind; a kind without a state keeps its button and menu as
// they were. Extra actions copy the state of a button, so the button has to be set first. The
// payment and NF-e handlers start from the selected number and do nothing without one. The NF-e
// screens receive the sale as named properties, set before they run.
constexpr const char* kTela = "TF_Venda";
QString q(const std::string& s) { return QString::fromStdString(s); }

// Turns on the items of `m` at the given positions and off the others.
void ligaItens(QMenu* m, std::initializer_list<int> ligados) {
  // Positions count all the actions of the menu, separators included, so inserting one shifts the
  // sets that the callers pass.
  const auto a = m->actions();
  for (int i = 0; i < a.size(); ++i) a[i]->setEnabled(std::find(ligados.begin(), ligados.end(), i) != ligados.end());
}

}  // namespace

void TF_Venda::VerificaDocFiscal() {
  using vendas::Estado;
  const auto e = vendas::EstadoFiscalVenda(campoSelecionado("DocFiscal"), campoSelecionado("NumFiscal"));
  if (e.nfe) {
    // States other than issued are treated alike for the NF-e: the button offers to issue and the
    // menu swaps to the other positions.
    const bool emitido = *e.nfe == Estado::Emitido;
    BotaoNFe->setText(emitido ? "Imprimir &Danfe" : "Emitir &NF-e");
    emitido ? ligaItens(NFEletronica, {0, 2, 4}) : ligaItens(NFEletronica, {1, 3});
  }
  if (e.nfce) {
    const bool emitido = *e.nfce == Estado::Emitido;
    BotaoNFCe->setText(emitido ? "Imprimir Cupom" : "Emitir NFC-e");
    // Of the three cases, only the blocked one turns the button off, and its menu is left with no
    // item on.
    BotaoNFCe->setEnabled(*e.nfce != Estado::Bloqueado);
    if (emitido)
      ligaItens(NFCEletronica, {0, 2});
    else if (*e.nfce == Estado::Aberto)
      ligaItens(NFCEletronica, {1});
    else
      ligaItens(NFCEletronica, {});
  }
  // A reserved number is voided only while the sale has no note of its kind.
  if (auto* a = findChild<QAction*>("InutilizarReservaNFe"); a && e.nfe) a->setEnabled(*e.nfe != Estado::Emitido);
  if (auto* a = findChild<QAction*>("InutilizarReservaNFCe"); a && e.nfce) a->setEnabled(*e.nfce != Estado::Emitido);
  // The NFC-e of goods and services follows the NFC-e button.
  if (auto* a = findChild<QAction*>("EmiteNFCeUnindoServicoNoProduto")) a->setEnabled(BotaoNFCe->isEnabled());
  if (e.cfe) {
    // The caption for issuing depends on ModoSAT; with a value other than the two tested, the
    // button keeps the text it had.
    if (*e.cfe == Estado::Emitido)
      BotaoCFe->setText("Imprimir Cupom");
    else if (ModoSAT == "SAT")
      BotaoCFe->setText("Emitir SAT C&F-e");
    else if (ModoSAT == "MFE")
      BotaoCFe->setText("Emitir MFE C&F-e");
    // Must come before the GambiarraChefao action below, which copies this button. The menu has
    // items on only after the issue.
    BotaoCFe->setEnabled(*e.cfe != Estado::Bloqueado);
    *e.cfe == Estado::Emitido ? ligaItens(CFEletronico, {0, 2}) : ligaItens(CFEletronico, {});
  }
  // The CF-e of goods and services follows the CF-e button.
  if (auto* a = findChild<QAction*>("GambiarraChefao")) a->setEnabled(BotaoCFe->isEnabled());
  if (e.nfse) {
    const bool emitido = *e.nfse == Estado::Emitido;
    BotaoNFSe->setText(emitido ? "Imprimir NFS-e" : "Emitir NFS-e");
    // The NFS-e has no blocked case here: its button stays on and only changes between printing
    // and issuing.
    BotaoNFSe->setEnabled(true);
    emitido ? ligaItens(NFSEletronica, {0, 2}) : ligaItens(NFSEletronica, {1, 3});
  }
  // A sale with a fiscal document is neither altered nor deleted.
  if (e.alteraExclui && Status == "Navegando") {
    // Both buttons also need a row in the list. During an entry they are not touched, so what the
    // entry set for them stands.
    BotaoAlterar->setEnabled(*e.alteraExclui && DBGrid2->rowCount() > 0);
    BotaoExcluir->setEnabled(*e.alteraExclui && DBGrid2->rowCount() > 0);
  }
}

void TF_Venda::VerificaRecebimento() {
  const std::string n = numeroSelecionado();
  std::string t;
  // Without a selected sale the text stays empty, which leads to the plain title, just as a sale
  // without payments does.
  if (!n.empty())
    for (const auto& p : vendas::PagamentosVenda(conn_, documentoSelecionado(), n))
      t += p.nome + " R$ " + vendas::Dinheiro(p.valor) + " | ";
  if (t.empty()) {
    setWindowTitle("Lancamento de Vendas");
    return;
  }
  // Each payment adds " | " after itself, so the last three characters are cut: "A | B | " becomes
  // "A | B". The text cannot be empty at this point.
  t.resize(t.size() - 3);
  setWindowTitle(q("Forma de Pagamento: " + t));
}

void TF_Venda::BotaoPgtClick() {
  // Copied before the list is searched again, because the number is needed afterwards to find the
  // row.
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Pagamento", kTela)) return;
  // Only an explicit "NAO" brings the closed-cash check into play; an empty setting allows the
  // change.
  if (lib::RetornaConfiguracao(conn_, "PermiteAltPgtVendaStatusCaixaFechado") == "NAO" &&
      lib::VerificaSeCaixaFechado(conn_, d, n)) {
    ui::showMessage("O Pagamento desta venda ja consta em um lancamento de caixa com status fechado.", ui::Icon::Error);
    return;
  }
  // The payment opens from inside the scrap-stock routine. The lambda holds `d` and `n` by
  // reference, so it must run before this method returns.
  lib::LancaEstoqueSucataVenda(conn_, d, n, [&] { abrePagamento(d, n); });
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  // The new search rebuilds the list, so the sale is selected again by the number in column 2. If
  // it is no longer listed, the selection is left alone.
  for (int r = 0; r < DBGrid2->rowCount(); ++r)
    if (DBGrid2->item(r, 2) && DBGrid2->item(r, 2)->text() == q(n)) {
      DBGrid2->selectRow(r);
      break;
    }
}

// The reference screen changes the sale's fiscal data: it takes the alteration right.
void TF_Venda::ReferenciarNFe1Click() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  QWidget* w = ui::createScreen("TF_NFeReferenciar", this);
  if (!w) {
    ui::showMessage("A referência de NF-e não está disponível nesta versão.", ui::Icon::Exclamation);
    return;
  }
  w->setProperty("Documento", q(documentoSelecionado()));
  w->setProperty("Numero", q(n));
  w->setProperty("Origem", "VENDA");
  if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->exec();
  delete w;
}

void TF_Venda::CartadeCorreoCCe1Click() {
  const std::string n = numeroSelecionado();
  if (n.empty()) return;
  QWidget* w = ui::createScreen("TF_NFeCCe", this);
  if (!w) {
    ui::showMessage("A carta de correção não está disponível nesta versão.", ui::Icon::Exclamation);
    return;
  }
  const std::string doc = campoSelecionado("DocFiscal");
  std::string numFiscal;
  // A sale with only an NF-e has its number in the list. A "MIXTO" sale needs the lookup in
  // tarquivofiscal, made only when the column exists, since the query would fail without it. In
  // other cases the number stays empty and the screen opens all the same.
  if (doc == "NF-E") {
    numFiscal = campoSelecionado("NumFiscal");
  } else if (doc == "MIXTO" && schema::columnExists(conn_, "tarquivofiscal", "NumFiscal")) {
    // The newest NF-e of the sale.
    auto r = conn_.query("SELECT NumFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = "
                         "'NF-E' ORDER BY Controle DESC LIMIT 1",
                         {{"pD", documentoSelecionado()}, {"pN", n}});
    if (!r.empty()) numFiscal = r[0]["NumFiscal"].asString();
  }
  w->setProperty("Documento", q(documentoSelecionado()));
  w->setProperty("Numero", q(n));
  // Fixed, even for a "MIXTO" sale, because the letter concerns the NF-e part.
  w->setProperty("DocFiscal", "NF-E");
  w->setProperty("NumFiscal", q(numFiscal));
  w->setProperty("Destinatario", q(campoSelecionado("Nome")));
  w->setProperty("Placa", q(campoSelecionado("Placa")));
  w->setProperty("Veiculo", q(campoSelecionado("Veiculo")));
  w->setProperty("Vendedor", q(campoSelecionado("Nome_1")));
  w->setProperty("Email1", q(campoSelecionado("Email")));
  w->setProperty("Email2", q(campoSelecionado("Email2")));
  if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->exec();
  delete w;
}
