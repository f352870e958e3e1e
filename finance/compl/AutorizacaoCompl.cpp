/*
 * Turns one "CPT" note into a declaration in running Portuguese and a line with city and date. One
 * query joins the note to its operation type and salesperson, a second fetches the company, and
 * the results are set into fixed phrases. The database is only read.
 */
#include "finance/compl/AutorizacaoCompl.h"

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"

namespace complementar {

std::optional<creditos::Autorizacao> AutorizacaoCompl(db::Connection& c, const std::string& numero, const rtl::Date& hoje) {
  // The LEFT JOINs keep a note whose salesperson or operation type no longer exists; those columns
  // then come back NULL.
  const auto r = c.query("SELECT tcompl.Data, tcompl.Total, tnaturezaoperacao.NaturezaOperacao, tvend.Nome, "
                         "tvend.CpfCnpj, tvend.RgInscEst FROM tcompl LEFT JOIN tnaturezaoperacao ON "
                         "tnaturezaoperacao.Controle = tcompl.NaturezaOperacao LEFT JOIN tvend ON tvend.Controle = "
                         "tcompl.Vendedor WHERE tcompl.Documento = 'CPT' AND tcompl.Numero = :pN",
                         {{"pN", numero}});
  if (r.empty()) return std::nullopt;
  const auto& n = r[0];
  const auto e = c.query("SELECT Empresa, CNPJ, Cidade FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string empresa = e.empty() ? "" : e[0]["Empresa"].asString();
  // Removing the mask before applying it makes a CNPJ stored with or without punctuation print
  // alike. Without a company row the text is still built, with these parts empty.
  const std::string cnpj = e.empty() ? "" : lib::MascaraCNPJ(lib::RemoveMascara(e[0]["CNPJ"].asString()));
  const std::string cidade = e.empty() ? "" : lib::PrimeiraLetraMaiuscula(e[0]["Cidade"].asString());
  creditos::Autorizacao a;
  a.nome = n["Nome"].asString();
  // The month and year of the discount come from `hoje`; the note's own date appears only at the
  // end and is left blank when NULL.
  a.texto = "Eu " + a.nome + " portador do RG: " + n["RgInscEst"].asString() + " e CPF: " +
            lib::MascaraCPF(lib::RemoveMascara(n["CpfCnpj"].asString())) + " Autorizo por meio" + " desta a empresa " +
            empresa + " de CNPJ: " + cnpj + " com fulcro ao paragrafo 7°." +
            " do Contrato De Trabalho junto a referida empresa a proceder o desconto" +
            " em minhas verbas salariais pertinentes ao mês de " + rtl::FormatDateTime("mmmm", hoje) + " de " +
            rtl::FormatDateTime("yyyy", hoje) + " no valor de R$ " +
            lib::RemoveMascara(n["Total"].asDecimal().display(2)) + " referente a " +
            lib::PrimeiraLetraMaiuscula(n["NaturezaOperacao"].asString()) + " cujo registro de origem é " + " CPT " +
            numero + " do dia " + (n["Data"].isNull() ? std::string() : creditos::DataPorExtenso(n["Data"].asDate())) +
            ".";
  a.cidadeData = cidade + ", " + creditos::DataPorExtenso(hoje);
  return a;
}

}  // namespace complementar
