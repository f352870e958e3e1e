/*
 * Composes the text by which an employee or seller authorizes a deduction from pay, and lays it
 * out as a printable page. AutorizacaoVale and AutorizacaoInversao each read their record joined
 * with the person who signs, then pass that row to compoe, which adds the company data and builds
 * the sentence. The resulting Autorizacao goes to TF_RInversaoVale for the page, and
 * PreviaAutorizacao holds the function that shows it. Reading, layout and display stay separate,
 * so the text can be had without a page.
 */
#include "sales/credits/RInversaoVale.h"

#include <optional>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace creditos {

report::Document TF_RInversaoVale(const Autorizacao& a) {
  report::Report r;
  r.page = report::PageSetup::a4();
  r.title = "Autorização de desconto";
  // The width between the margins; each element spans it in full, so centred text is centred
  // between the margins. It must be taken after the page is set to A4.
  const double w = r.page.width - r.page.marginLeft - r.page.marginRight;
  auto& b = r.band(report::BandKind::Title, 250);
  const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
  b.addLabel({0, 0, w, 10}, QString::fromUtf8("AUTORIZAÇÃO DE DESCONTO EM FOLHA DE PAGAMENTO"), 16, true, centro);
  // Positions are fixed from the top of the band: this text has 20 to 100 and the closing line
  // starts at 110, so changing one height means shifting what lies below. The last memo ends at
  // 210, within the band's 250.
  auto& memo = b.addMemo({0, 20, w, 80}, QString::fromStdString(a.texto), 14);
  memo.name = "QRMemoPrincipal";
  b.addLabel({0, 110, w, 8}, QString::fromUtf8("Por ser verdade, firmo o presente na forma da lei."), 14, false, centro);
  b.addLabel({0, 140, w, 6}, "_________________________________________", 10, false, centro);
  auto& nome = b.addLabel({0, 147, w, 7}, QString::fromStdString(a.nome), 12, false, centro);
  nome.name = "QRLabelNomeVendedor";
  auto& data = b.addLabel({0, 160, w, 6}, QString::fromStdString(a.cidadeData), 10, false, centro);
  data.name = "QRLabelCidadeData";
  b.addMemo({0, 180, w, 30},
            QString::fromUtf8("Por tratar-se de materia inclusa no paragrafo 1 do art. 462 da CLT e paragrafo 7 do contrato "
                              "de trabalho, a não assinatura do presente instrumento alem de não impedir o referido "
                              "desconto caracteriza se como ato de indisciplina ensejando a aplição das medidas "
                              "disciplinares cabiveis."),
            12);
  return r.prepare();
}

// The word between the parts stands in quotes because FormatDateTime would otherwise read its
// letter d as a day placeholder.
std::string DataPorExtenso(const rtl::Date& d) { return rtl::FormatDateTime("dd \"de\" mmmm \"de\" yyyy", d); }

namespace {

// The signer's authorization of `total` (without its sign) for `referente`, naming the
// origin document and its date, the company and the month of `hoje`.
Autorizacao compoe(db::Connection& c, const db::Row& pessoa, const rtl::Decimal& total, const std::string& referente,
                   const std::string& docOrigem, const std::string& numOrigem, const std::optional<rtl::Date>& dataOrigem,
                   const rtl::Date& hoje) {
  // `pessoa` must carry Nome, RgInscEst and CpfCnpj, which both callers select in their joins. The
  // company is the first tempresa row by Controle; with no row, its name, number and city stay
  // empty and the text is still composed.
  const auto e = c.query("SELECT Empresa, CNPJ, Cidade FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string empresa = e.empty() ? "" : e[0]["Empresa"].asString();
  const std::string cnpj = e.empty() ? "" : lib::MascaraCNPJ(lib::RemoveMascara(e[0]["CNPJ"].asString()));
  const std::string cidade = e.empty() ? "" : lib::PrimeiraLetraMaiuscula(e[0]["Cidade"].asString());
  Autorizacao a;
  a.nome = pessoa["Nome"].asString();
  // Two dates meet in this sentence: the month of the deduction comes from `hoje`, the closing
  // date from the origin document. Printed on 15/03/2026 for a document of 28/02/2026, it names
  // março de 2026 for the deduction and 28 de fevereiro de 2026 at the end.
  a.texto = "Eu " + a.nome + " portador do RG: " + pessoa["RgInscEst"].asString() + " e CPF: " +
            lib::MascaraCPF(lib::RemoveMascara(pessoa["CpfCnpj"].asString())) + " Autorizo por meio" +
            " desta a empresa " + empresa + " de CNPJ: " + cnpj + " com fulcro ao paragrafo 7°." +
            " do Contrato De Trabalho junto a referida empresa a proceder o desconto" +
            " em minhas verbas salariais pertinentes ao mês de " + rtl::FormatDateTime("mmmm", hoje) + " de " +
            rtl::FormatDateTime("yyyy", hoje) + " no valor de R$ " + lib::RemoveMascara(total.display(2)) +
            " referente a " + referente + " cujo registro de origem é " + docOrigem + " " + numOrigem + " do dia " +
            (dataOrigem ? DataPorExtenso(*dataOrigem) : std::string()) + ".";
  a.cidadeData = cidade + ", " + DataPorExtenso(hoje);
  return a;
}

}  // namespace

// Returned by reference to a single static, so a caller can assign another function and later
// calls use it for the rest of the run. Until then the preview opens.
std::function<void(report::Document)>& PreviaAutorizacao() {
  static std::function<void(report::Document)> f = [](report::Document d) { report::preview(std::move(d)); };
  return f;
}

std::optional<Autorizacao> AutorizacaoVale(db::Connection& c, std::int64_t controle, const rtl::Date& hoje) {
  // The LEFT JOIN keeps a voucher whose employee row is missing, so an empty result means that the
  // voucher itself does not exist.
  const auto r = c.query("SELECT tvale.Total, tvale.Descricao, tvale.DocOrigem, tvale.NumOrigem, tvale.Emissao, "
                         "tfunc.Nome, tfunc.RgInscEst, tfunc.CpfCnpj FROM tvale LEFT JOIN tfunc ON tfunc.Controle = "
                         "tvale.Funcionario WHERE tvale.Controle = :pC",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& v = r[0];
  return compoe(c, v, v["Total"].asDecimal(), lib::PrimeiraLetraMaiuscula(v["Descricao"].asString()),
                v["DocOrigem"].asString(), v["NumOrigem"].asString(),
                v["Emissao"].isNull() ? std::nullopt : std::optional<rtl::Date>(v["Emissao"].asDate()), hoje);
}

ImpressaoInversao AutorizacaoInversao(db::Connection& c, TipoInversao tipo, const std::string& numero,
                                      const rtl::Date& hoje, Autorizacao& a) {
  // The table name is one of two literals chosen by `tipo`, which is why it can be joined into the
  // SQL while `numero` is bound as a parameter.
  const std::string t = tipo == TipoInversao::Simples ? "tinversao" : "tinv";
  const auto r = c.query("SELECT " + t + ".Total, " + t + ".DocOrigem, " + t +
                             ".NumOrigem, tvend.Nome, tvend.RgInscEst, tvend.CpfCnpj FROM " + t +
                             " LEFT JOIN tvend ON " + t + ".Vendedor = tvend.Controle WHERE " + t + ".Numero = :pN",
                         {{"pN", numero}});
  if (r.empty()) return ImpressaoInversao::NaoLocalizada;
  const auto& l = r[0];
  // The checks run in this order, and `a` is written only after the last one passes; on any other
  // answer the caller's object keeps what it held.
  if (!InversaoCobravel(c, l["Total"].asDecimal())) return ImpressaoInversao::NaoCobravel;
  // The sale is looked up by number alone, and the lowest Controle wins if several share it. A
  // sale without a date is answered like a missing one, so compoe always gets an origin date from
  // here.
  const auto venda = c.query("SELECT Data FROM tvenda WHERE Numero = :pN ORDER BY Controle LIMIT 1",
                             {{"pN", l["NumOrigem"].asString()}});
  if (venda.empty() || venda[0]["Data"].isNull()) return ImpressaoInversao::SemVenda;
  a = compoe(c, l, l["Total"].asDecimal(), "inversão de produtos que equivocadamente realizei",
             l["DocOrigem"].asString(), l["NumOrigem"].asString(), venda[0]["Data"].asDate(), hoje);
  return ImpressaoInversao::Composta;
}

}  // namespace creditos
