/*
 * Shows a saved purchase's amounts read-only and lets the user replace its payment type and
 * instalment count. The constructor fills the widgets from the database and keeps the total and
 * date in total_ and data_, which the save uses in place of the displayed text. Leaving the type
 * combo and pressing save both go through DbTipoPagamentoExit, so the count is settled before the
 * instalments are built. The save then computes the instalments, may have them confirmed one by
 * one, and hands them over in a single call; an exit before that call leaves the dialog open.
 */
#include "finance/compras/FComprasPagamento.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "access/Logado.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "sales/FDetalhaVencimento.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Throws db::Error when the key matches no purchase, and lets query errors out too, so the caller
// must be ready for construction itself to fail. The connection is held by reference and must
// outlive the dialog; the purchase key is copied.
TF_ComprasPagamento::TF_ComprasPagamento(db::Connection& conn, const compras::ChaveCompra& compra, QWidget* parent)
    : QDialog(parent), conn_(conn), compra_(compra) {
  setObjectName("F_ComprasPagamento");
  setWindowTitle("Pagamento");
  auto* f = new QFormLayout(this);
  const auto campo = [this, f](const char* nome, const char* titulo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setEnabled(false);
    e->setAlignment(Qt::AlignRight);
    f->addRow(titulo, e);
    return e;
  };
  EditValor = campo("EditValor", "Valor");
  EditDesconto = campo("EditDesconto", "Desconto");
  EditAcrescimo = campo("EditAcrescimo", "Acréscimo");
  EditTotal = campo("EditTotal", "Total");
  EditData = new QDateEdit(this);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setEnabled(false);
  f->addRow("Data", EditData);
  DbTipoPagamento = new QComboBox(this);
  DbTipoPagamento->setObjectName("DbTipoPagamento");
  f->addRow("Tipo de Pagamento", DbTipoPagamento);
  EditParcela = new QSpinBox(this);
  EditParcela->setObjectName("EditParcela");
  EditParcela->setRange(0, 99);
  f->addRow("Parcelas", EditParcela);
  BotaoSalvar = new QPushButton("&Salvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setAutoDefault(false);
  f->addRow(BotaoSalvar);
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  DbTipoPagamento->installEventFilter(this);

  // Both queries keep only types whose Ativo is null; with the setting at SIM a type must also
  // have a ContaDebito.
  const std::string sql = lib::RetornaConfiguracao(conn_, "CompraSoTipoPagamentoContaCaixaDebito") == "SIM"
                              ? "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL AND ContaDebito IS NOT "
                                "NULL ORDER BY Nome"
                              : "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL ORDER BY Nome";
  for (const auto& l : conn_.query(sql))
    DbTipoPagamento->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  const auto r = conn_.query("SELECT TipoCompra, Parcela, Valor, Desconto, ST, Frete, Seguro, Outros, IPI, Total, Data "
                             "FROM tcompras WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
                             {{"pD", compra.documento}, {"pN", compra.numero}, {"pF", compra.fornecedor}});
  if (r.empty()) throw db::Error("O Registro que voce selecionou não existe no Banco de Dados.");
  const auto& l = r[0];
  // The list must already be filled here. findData gives -1 when the purchase's current type was
  // filtered out above, which leaves the combo without a selection; DbTipoPagamentoExit and the
  // save both test for that.
  DbTipoPagamento->setCurrentIndex(DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(l["TipoCompra"].asInt())));
  EditParcela->setValue(static_cast<int>(l["Parcela"].asInt()));
  EditValor->setText(str(l["Valor"].asDecimal().display(2)));
  EditDesconto->setText(str(l["Desconto"].asDecimal().display(2)));
  // Five stored surcharges are shown as one figure: ST 10.00, Frete 25.00, Seguro 0.00, Outros
  // 5.00 and IPI 12.50 appear as 52.50.
  EditAcrescimo->setText(str((l["ST"].asDecimal() + l["Frete"].asDecimal() + l["Seguro"].asDecimal() +
                              l["Outros"].asDecimal() + l["IPI"].asDecimal())
                                 .display(2)));
  total_ = l["Total"].asDecimal();
  EditTotal->setText(str(total_.display(2)));
  data_ = l["Data"].asDate();
  EditData->setDate(QDate(data_.year, data_.month, data_.day));
}

bool TF_ComprasPagamento::eventFilter(QObject* o, QEvent* e) {
  // The constructor installs this filter on the combo, so no subclass is needed to notice it
  // losing focus. The base result is returned, so the combo still handles the event itself.
  if (o == DbTipoPagamento && e->type() == QEvent::FocusOut) DbTipoPagamentoExit();
  return QDialog::eventFilter(o, e);
}

void TF_ComprasPagamento::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada.", ui::Icon::Error, "Informação do Sistema");
    return;
  }
  // Return and Enter move to the next widget, as Tab does, and stop here before QDialog can treat
  // them as a press of a default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Only types whose Janela is CONTAS, CHEQUE or BOLETO take instalments. For others the count is
// forced to 0 as well as disabled, because the save reads the spin box whether or not it is
// enabled.
void TF_ComprasPagamento::DbTipoPagamentoExit() {
  if (DbTipoPagamento->currentIndex() < 0) return;
  const std::string janela = lib::RetornaValorCampo(conn_, "Janela", "ttipopagamento", "Controle",
                                                    std::to_string(DbTipoPagamento->currentData().toLongLong()));
  const bool parcelas = janela == "CONTAS" || janela == "CHEQUE" || janela == "BOLETO";
  EditParcela->setEnabled(parcelas);
  if (!parcelas) EditParcela->setValue(0);
}

void TF_ComprasPagamento::BotaoSalvarClick() {
  if (DbTipoPagamento->currentIndex() < 0) {
    ui::showMessage("O Tipo de Pagamento tem que ser preenchido.", ui::Icon::Error);
    DbTipoPagamento->setFocus();
    return;
  }
  // Applied again because a save may come without the combo losing focus; otherwise a count
  // entered for a BOLETO type could be saved with a type that takes no instalments.
  DbTipoPagamentoExit();
  compras::ResultadoCompra r;
  try {
    const std::int64_t tipo = DbTipoPagamento->currentData().toLongLong();
    const auto t = conn_.query("SELECT Nome, DiasPV, DiasDV, PedeDetalha FROM ttipopagamento WHERE Controle = :pT",
                               {{"pT", tipo}});
    // The type is read again at save time, so one deleted since the combo was filled ends here.
    if (t.empty()) {
      ui::showMessage("O Tipo de Pagamento tem que ser preenchido.", ui::Icon::Error);
      return;
    }
    auto parcelas = compras::ParcelasCompra(total_, EditParcela->value(), data_, static_cast<int>(t[0]["DiasPV"].asInt()),
                                            static_cast<int>(t[0]["DiasDV"].asInt()));
    // Anything other than exactly NAO asks for the details, so the user must go through every
    // instalment, numbered from 1. Cancelling one abandons the whole change, not just that
    // instalment.
    if (t[0]["PedeDetalha"].asString() != "NAO") {
      compras::Decimal soma;
      for (std::size_t i = 0; i < parcelas.size(); ++i) {
        if (!TF_DetalhaVencimento::Detalha(this, t[0]["Nome"].asString(), static_cast<int>(i + 1),
                                           static_cast<int>(parcelas.size()), parcelas[i].vencimento, parcelas[i].valor,
                                           kTituloVencimentoPagar)) {
          ui::showMessage("Vencimento cancelado, o pagamento não foi alterado.", ui::Icon::Exclamation);
          return;
        }
        soma += parcelas[i].valor;
      }
      // The values are summed after each detail dialog, so what is compared is what would be
      // saved: 33.33 three times gives 99.99 and is refused against a total of 100.00. An empty
      // list is exempt, having nothing to add up.
      if (!parcelas.empty() && soma != total_) {
        ui::showMessage("A soma das parcelas (" + soma.display(2) + ") não é igual ao Total (" + total_.display(2) +
                            "), o pagamento não foi alterado.",
                        ui::Icon::Error);
        return;
      }
    }
    const std::string usuario =
        lib::RetornaValorCampo(conn_, "Nome", "tusuario", "Controle", std::to_string(UsuarioLogado));
    // Receives the same list that was checked above, together with the user's name rather than the
    // id.
    r = compras::AlteraPagamentoCompra(conn_, compra_, tipo, EditParcela->value(), parcelas,
                                       compras::LeOpcoesCompra(conn_), usuario, agora());
  } catch (const rtl::TooManyInstalments& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  } catch (const std::exception& e) {
    ui::showError("alterar o pagamento da compra", e.what());
    return;
  }
  // A refusal comes back as text instead of an exception; the dialog stays open so the user can
  // choose again.
  if (!r.recusa.empty()) {
    ui::showMessage(r.recusa, ui::Icon::Error);
    return;
  }
  ui::showMessage("Parabens pagamento informado com sucesso.", ui::Icon::Information);
  accept();
}
