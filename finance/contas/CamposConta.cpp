/*
 * Works out the total and interest as the user leaves a value field, vets the chosen origin kind,
 * finds the first unfilled field and copies the page into a Parcela. The widgets hold the state
 * between calls: text is parsed to Decimal, computed with the functions of LancamentoConta and
 * written back with two decimals. LeParcela copies without checking, so CampoNaoPreenchido has to
 * be asked first.
 */
#include "finance/contas/CamposConta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "finance/contas/LancamentoConta.h"
#include "finance/contas/TelaConta.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/ui/messages.h"

namespace contas {

namespace {

using rtl::Decimal;

}  // namespace

void SaidaDoValor(const CamposValor& f, QLineEdit* campo, bool valorZeraJuros) {
  if (campo->text().isEmpty()) campo->setText("0,00");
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
      // With a value of 200,00, a credit of 50,00 and a rate of 5, the interest is 5% of 150,00,
      // that is 7,50, and the total becomes 157,50.
      const Decimal j = JurosDoPercentual(lido, v, credito);
      f.jurosV->setText(str(j.edit(2)));
      f.total->setText(str(TotalContaP(v, credito, j).edit(2)));
    } else {
      const auto p = PercentualDosJuros(lido, v, credito);
      // No rate exists when value and credit are equal, so the interest goes back to "0,00" and
      // the early return leaves the total as it was.
      if (!p) {
        erro(kJurosSemBase);
        f.jurosV->setText("0,00");
        return;
      }
      f.jurosP->setText(str(p->edit(2)));
      f.total->setText(str(TotalContaP(v, credito, lido).edit(2)));
    }
  }
  campo->setText(str(valor(campo).edit(2)));
}

void OrigemEscolhida(db::Connection& c, QComboBox* doc, QLineEdit* num, QWidget* seguinte, bool inserindo,
                     const OrigensConta& o) {
  const QString kind = doc->currentText();
  std::string avulsa;
  try {
    // A setting that cannot be read leaves avulsa empty, which differs from "NAO", so the loose
    // kind stays usable.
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
    // Without a number the field is neither filled nor locked, and the focus stays where it is.
    if (n.empty()) return;
    num->setText(str(n));
    num->setEnabled(false);
    seguinte->setFocus();
  } else if (inserindo) {
    // Only a new entry is cleared; during an alteration the number already on the page is kept.
    num->clear();
    num->setEnabled(true);
  }
}

std::optional<CampoRecusado> CampoNaoPreenchido(const CamposParcela& f) {
  if (f.tipoPagamento->currentIndex() < 0) return CampoRecusado{"O Tipo de Pagamento tem que ser preenchido.", f.tipoPagamento};
  if (f.numParcela->text().size() != 2)
    return CampoRecusado{"O Numero da Parcela tem que ser preenchido com 2 digitos.", f.numParcela};
  if (f.qtdParcela->text().size() != 2)
    return CampoRecusado{"A Quantidade de parcelas tem que ser preenchido com 2 digitos.", f.qtdParcela};
  // Only the length counts here: an empty text or a single character is taken as not filled.
  if (f.valores.valor->text().size() <= 1) return CampoRecusado{"O Valor tem que ser preenchido.", f.valores.valor};
  if (f.valores.total->text().size() <= 1) return CampoRecusado{"O Total tem que ser preenchido.", f.valores.total};
  return std::nullopt;
}

void LeParcela(const CamposParcela& f, const QString& placeholder, Parcela& p) {
  const auto dia = [](const QDateEdit* e) { return deQDate(e->date()); };
  // With nothing selected the data is an invalid QVariant and the key becomes 0.
  p.tipoConta = f.tipoPagamento->currentData().toLongLong();
  p.docOrigem = f.docOrigem->currentIndex() < 0 ? "" : f.docOrigem->currentText().toStdString();
  p.numOrigem = f.numOrigem->text().toStdString();
  p.emissao = dia(f.data);
  p.vencimento = dia(f.vencimento);
  // Left unticked, the settlement date in p stays as the caller passed it.
  if (f.quitado->isChecked()) p.quitacao = dia(f.quitacao);
  p.numParcela = f.numParcela->text().toStdString();
  p.qtdParcela = f.qtdParcela->text().toStdString();
  p.valor = valor(f.valores.valor);
  p.credito = valor(f.valores.credito);
  p.juros = valor(f.valores.jurosP);
  p.valorJuros = valor(f.valores.jurosV);
  p.total = valor(f.valores.total);
  const QString memo = f.historico->toPlainText().trimmed();
  // The placeholder is compared with the trimmed text, so one with spaces at its ends would never
  // match. The cut counts UTF-16 units before the conversion to UTF-8, so accented letters can
  // make the result longer than 255 bytes.
  p.historico = memo == placeholder ? "" : memo.left(255).toStdString();
}

}  // namespace contas
