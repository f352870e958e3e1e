/*
 * Asks for a period and prints the stock movement for it. Showing the dialog resets both dates
 * through hoje(), a replaceable source of today's date, and visualizar() converts them for the
 * query and the listing.
 */
#include "registry/stock/FRMovEstoqueTodosPeriodo.h"

#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

#include "registry/stock/RelatoriosEstoque.h"

TF_RMovEstoqueTodosPeriodo::TF_RMovEstoqueTodosPeriodo(db::Connection& conn, QWidget* parent)
    : estoque::SelecaoRelatorio(conn, "TF_RMovEstoqueTodosPeriodo", "Movimentação Integral do Estoque", false,
                                parent) {
  corpo_->addWidget(new QLabel("Período", this));
  EditDataInicial = new QDateEdit(this);
  EditDataInicial->setObjectName("EditDataInicial");
  EditDataFinal = new QDateEdit(this);
  EditDataFinal->setObjectName("EditDataFinal");
  for (auto* d : {EditDataInicial, EditDataFinal}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    corpo_->addWidget(d);
  }
}

void TF_RMovEstoqueTodosPeriodo::showEvent(QShowEvent* e) {
  // hoje() is called once so that both fields get the same day even around midnight.
  const auto h = hoje();
  EditDataInicial->setDate(QDate(h.year, h.month, h.day));
  EditDataFinal->setDate(QDate(h.year, h.month, h.day));
  estoque::SelecaoRelatorio::showEvent(e);
}

void TF_RMovEstoqueTodosPeriodo::visualizar() {
  const QDate a = EditDataInicial->date(), b = EditDataFinal->date();
  // The same pair goes to MovimentoEstoque() and to ListagemMovimento(), so the listing is given
  // the period that was queried.
  const rtl::Date ini{a.year(), a.month(), a.day()}, fim{b.year(), b.month(), b.day()};
  acesso::ImprimeListagem()(estoque::ListagemMovimento(estoque::MovimentoEstoque(conn_, ini, fim, completo()), ini, fim));
}
