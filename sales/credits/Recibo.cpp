/*
 * Checks, stores, words and lays out a hand-made receipt. ChecaRecibo has to pass first, because
 * the later steps dereference the optional amount and date without testing them. GravaRecibo then
 * writes the row, while for printing LeEmpresaRecibo supplies the company, ComponhaRecibo turns
 * both into sentence, signer and date line, and TF_Recibo1 places them on the page. Saving and
 * printing do not depend on each other's results.
 */
#include "sales/credits/Recibo.h"

#include "lib/ValorExtenso.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "sales/credits/RInversaoVale.h"

namespace creditos {

std::optional<RecusaRecibo> ChecaRecibo(const Recibo& r, bool impressao) {
  // The first empty field decides the answer, so the order of these tests is the order in which
  // the user is sent to the fields. The reason is asked only for a print; a save goes through
  // without it.
  if (r.nome.empty()) return RecusaRecibo{"O Nome precisa ser preenchido.", "EditNome"};
  if (!r.data) return RecusaRecibo{"A Data precisa ser preenchida.", "EditData"};
  if (!r.valor) return RecusaRecibo{"O Valor precisa ser preenchido.", "EditValor"};
  if (impressao && r.referente1.empty()) return RecusaRecibo{"O Motivo precisa ser preenchido.", "MemoReferente1"};
  return std::nullopt;
}

std::int64_t GravaRecibo(db::Connection& c, const Recibo& r, std::int64_t original) {
  // Requires `valor` and `data` to be filled. An empty operation is stored as NULL, not as an
  // empty string.
  db::Params p{{"pN", r.nome},
               {"pV", r.valor->sql()},
               {"pO", r.operacao.empty() ? db::Param(nullptr) : db::Param(r.operacao)},
               {"pD", *r.data},
               {"pR", r.referente1}};
  // `original` decides before `r.controle`: when rewriting, a different number in `r.controle` is
  // ignored and the row keeps its own. With original 7 and controle 9, receipt 7 is rewritten and
  // 7 is answered.
  if (original > 0) {
    p.set("pC", original);
    c.execute("UPDATE trecibos SET Nome = :pN, Valor = :pV, Operacao = :pO, Data = :pD, Referente1 = :pR WHERE "
              "Controle = :pC",
              p);
    return original;
  }
  if (r.controle > 0) {
    p.set("pC", r.controle);
    c.execute("INSERT INTO trecibos (Controle, Nome, Valor, Operacao, Data, Referente1) VALUES (:pC, :pN, :pV, :pO, "
              ":pD, :pR)",
              p);
    return r.controle;
  }
  // Controle is left out so that the database assigns it, and lastInsertId reports the number
  // given.
  return static_cast<std::int64_t>(
      c.execute("INSERT INTO trecibos (Nome, Valor, Operacao, Data, Referente1) VALUES (:pN, :pV, :pO, :pD, :pR)", p)
          .lastInsertId);
}

EmpresaRecibo LeEmpresaRecibo(db::Connection& c) {
  EmpresaRecibo e;
  // Takes the first company by Controle; with an empty table the fields stay empty strings and the
  // receipt can still be composed.
  const auto r = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return e;
  const auto& l = r[0];
  e.empresa = l["Empresa"].asString();
  e.razaoSocial = l["EmpresaRazaoSocial"].asString();
  e.cnpj = l["CNPJ"].asString();
  e.endereco = l["Rua"].asString();
  // Empty parts are skipped to avoid stray blanks: a number 10 without a complement adds only "
  // 10" to the street.
  for (const char* k : {"Numero", "Complemento"})
    if (!l[k].asString().empty()) e.endereco += " " + l[k].asString();
  e.bairro = l["Bairro"].asString();
  e.cidade = l["Cidade"].asString();
  e.estado = l["Estado"].asString();
  e.telefone = l["Telefone"].asString();
  e.celular = l["Celular"].asString();
  return e;
}

std::string ValorRecibo(const rtl::Decimal& v) { return "R$ " + v.display(2); }

TextoRecibo ComponhaRecibo(const Recibo& r, const EmpresaRecibo& e) {
  TextoRecibo t;
  const std::string valor = ValorRecibo(*r.valor) + " (" + lib::ValorPorExtenso(*r.valor) + ")";
  // The receiver of the money signs. With "R" the company received it, so the person is named as
  // payer and the company signs; any other value, the empty one included, takes the branch where
  // the company paid and the person signs.
  if (r.operacao == "R") {
    t.frase = "Recebi do Sr(a). " + r.nome + " a importância supra de " + valor + " Referente a " + r.referente1;
    t.assinante = e.empresa;
  } else {
    t.frase = "Recebi da Empresa " + e.razaoSocial + " de CNPJ: " + lib::MascaraCNPJ(lib::RemoveMascara(e.cnpj)) +
              " estabelecida a " + e.endereco + " - " + e.bairro + " - " + e.cidade + " - " + e.estado +
              " a importância supra de " + valor + " Referente a " + r.referente1;
    t.assinante = r.nome;
  }
  t.cidadeData = lib::PrimeiraLetraMaiuscula(e.cidade) + ", " + DataPorExtenso(*r.data);
  return t;
}

report::Document TF_Recibo1(const Recibo& r, const EmpresaRecibo& e, const TextoRecibo& t) {
  // `t` should be composed from the same `r` and `e`: the heading and the amount are taken from
  // those two directly, the sentence and the signer from `t`, and nothing here compares them.
  report::Report rep;
  rep.page = report::PageSetup::a4();
  rep.title = "Recibo";
  const double w = rep.page.width - rep.page.marginLeft - rep.page.marginRight;
  auto& b = rep.band(report::BandKind::Title, 200);
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  auto& nome = b.addLabel({0, 0, w, 8}, q(e.empresa), 14, true);
  // addLabel takes size and weight but no italic here, so the label's font is copied, changed and
  // assigned back.
  QFont f = nome.font;
  f.setItalic(true);
  nome.font = f;
  b.addLabel({0, 9, w, 5}, q(e.endereco + " - " + e.bairro), 9);
  std::string linha3 = e.cidade + " - " + e.estado;
  // A phone or mobile number that fails its validation is left off the line instead of being
  // printed as stored.
  if (lib::ValidaTelefone(e.telefone)) linha3 += " " + lib::MascaraTelefone(lib::RemoveMascara(e.telefone));
  if (lib::ValidaCelular(e.celular)) linha3 += " " + lib::MascaraCelular(lib::RemoveMascara(e.celular));
  b.addLabel({0, 14, w, 5}, q(linha3), 9);
  b.addLabel({0, 30, w, 10}, "RECIBO", 18, true, Qt::AlignHCenter | Qt::AlignVCenter);
  // Shares its height with the title: that one is centred over the full width, this one
  // right-aligned in the last 70 units.
  auto& valor = b.addLabel({w - 70, 30, 70, 10}, q(ValorRecibo(*r.valor)), 14, true, Qt::AlignRight | Qt::AlignVCenter);
  valor.name = "QRLabelValor";
  auto& frase = b.addMemo({0, 50, w, 60}, q(t.frase), 12);
  frase.name = "QRMemoReferente";
  b.addLabel({0, 130, w, 6}, "_________________________________________", 10, false, Qt::AlignHCenter | Qt::AlignVCenter);
  auto& assina = b.addLabel({0, 137, w, 6}, q(t.assinante), 11, false, Qt::AlignHCenter | Qt::AlignVCenter);
  assina.name = "QRLabelAssinante";
  auto& data = b.addLabel({0, 170, w, 6}, q(t.cidadeData), 11, false, Qt::AlignHCenter | Qt::AlignVCenter);
  data.name = "QRLabelCidadeData";
  return rep.prepare();
}

}  // namespace creditos
