/*
 * Recalculates the value fields of an entry page when one is left, and reacts to the choice of an
 * origin document. Amounts travel as display text: they are parsed from the line edits, computed
 * as decimals and written back with two places.
 */
#include "finance/payables/CamposConta.h"

#include <QComboBox>
#include <QLineEdit>

#include "finance/payables/ContaP.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/ui/messages.h"

namespace pagar {

namespace {

using rtl::Decimal;
QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Text that cannot be parsed counts as zero, so callers need no error path.
Decimal valor(const QLineEdit* e) {
  const auto v = Decimal::parseDisplay(e->text().toStdString());
  return v ? *v : Decimal{};
}

}  // namespace

void SaidaDoValor(const CamposValor& f, QLineEdit* campo, bool valorZeraJuros) {
  if (campo->text().isEmpty()) campo->setText("0,00");
  // All amounts are read before any field is written, so the branches below work on what the user
  // left.
  const Decimal v = valor(f.valor), credito = valor(f.credito), lido = valor(campo);
  if (campo == f.valor) {
    if (!lido.isNegative()) {
      f.valor->setText(str(lido.edit(2)));
      f.total->setText(str(lido.edit(2)));
      if (valorZeraJuros)
        for (auto* e : {f.credito, f.jurosP, f.jurosV}) e->setText("0,00");
    }
  } else if (lido.isPositive()) {
    if (campo == f.credito) {
      f.jurosP->setText("0,00");
      f.jurosV->setText("0,00");
      f.total->setText(str(TotalContaP(v, credito, Decimal{}).edit(2)));
    } else if (campo == f.jurosP) {
      // With value 1000.00, credit 200.00 and a rate of 2.5, the base is 800.00 and the interest
      // 20.00.
      const Decimal j = JurosDoPercentual(lido, v, credito);
      f.jurosV->setText(str(j.edit(2)));
      f.total->setText(str(TotalContaP(v, credito, j).edit(2)));
    } else {
      const auto p = PercentualDosJuros(lido, v, credito);
      if (!p) {
        erro(kJurosSemBase);
        f.jurosV->setText("0,00");
        // Leaves the rate and the total as they were.
        return;
      }
      f.jurosP->setText(str(p->edit(2)));
      f.total->setText(str(TotalContaP(v, credito, lido).edit(2)));
    }
  }
  // Reads the field again because a branch may have rewritten it; a negative entry changes no
  // other field and is only reformatted here.
  campo->setText(str(valor(campo).edit(2)));
}

void OrigemEscolhida(db::Connection& c, QComboBox* doc, QLineEdit* num, QWidget* seguinte, bool inserindo,
                     const OrigensConta& o) {
  const QString kind = doc->currentText();
  std::string avulsa;
  try {
    // A setting that cannot be read leaves `avulsa` empty, and only the exact text "NAO" refuses
    // the loose kind.
    avulsa = lib::RetornaConfiguracao(c, o.configuracaoAvulsa);
  } catch (const std::exception&) {
  }
  if (kind == o.unificada || kind == o.recorrente || (kind == o.avulsa && avulsa == "NAO")) {
    erro("Este documento de origem não pode ser utilizado.");
    doc->setCurrentIndex(-1);
    doc->setFocus();
    return;
  }
  if (kind == o.avulsa) {
    const std::string n = lib::RetornaNumeroSequencial(c, o.tabela, "DocOrigem", o.avulsa);
    if (n.empty()) return;
    num->setText(str(n));
    num->setEnabled(false);
    seguinte->setFocus();
  } else if (inserindo) {
    num->clear();
    num->setEnabled(true);
  }
}

}  // namespace pagar
