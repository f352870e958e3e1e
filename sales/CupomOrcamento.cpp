/*
 * Builds the printed text of one quote as a list of tagged lines, joined at the end with a line
 * break after each. One joined query brings the quote, customer, vehicle, salesperson and items,
 * so the heading and totals come from its first row and the item lines from a pass over all its
 * rows. Mechanics, company data and phone texts are read separately. Amounts are printed as stored
 * in the quote; only the surcharge is summed here.
 */
#include "sales/CupomOrcamento.h"

#include <stdexcept>
#include <vector>

#include "lib/EnviaSMS.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/devices/escpos.h"
#include "platform/rtl/format.h"
#include "sales/Documento.h"

using rtl::Decimal;

namespace vendas {
namespace {

// Turns a NULL column into an empty text, which lets the callers decide with empty() whether a
// line is printed.
std::string txt(const db::Row& r, const char* c) { return r[c].isNull() ? std::string() : r[c].asString(); }
// Empty parts are skipped together with their separator, so "Rua", "" and "Casa 2" joined by a
// blank give one blank between the two, not two.
std::string junta(const std::vector<std::string>& partes, const char* sep) {
  std::string r;
  for (const auto& p : partes)
    if (!p.empty()) r += (r.empty() ? "" : sep) + p;
  return r;
}

}  // namespace

std::string TextoCupomOrcamento(db::Connection& c, const std::string& documento, const std::string& numero,
                                const OpcoesCupom& o) {
  // The items are a LEFT JOIN, so a quote without items still returns one row, with the item
  // columns NULL. An empty result therefore means that the quote itself does not exist.
  const auto r = c.query(
      "Select torc.Cliente,torc.Documento,torc.Numero,torc.Hora,torc.Data,torc.Valor,torc.Total,torc.Vendedor,"
      "torc.Km,torc.Veiculo,torc.Desconto,torc.Obs,torc.Placa,torc.ST,torc.Frete,torc.Seguro,torc.Outros,torc.IPI,"
      "titemorc.NumMaterial,titemorc.Produto,titemorc.Custo,titemorc.Quantidade,titemorc.VlrDesconto,titemorc.Total "
      "as TotalItem,titemorc.NumItem,tcli.Nome,CONCAT_WS(' ',tcli.Endereco,tcli.Numero,tcli.Complemento) AS "
      "Endereco,CONCAT_WS(' - ',tcli.Bairro,tcli.Cidade,tcli.Estado) AS Bairro,tcli.Telefone,tcli.email,tcli.Celular,"
      "tveic.AnoFab,tveic.AnoMod,tveic.KmMediaDia,tvend.Nome as NomeVend FROM torc LEFT JOIN titemorc ON "
      "(torc.Documento=titemorc.Documento And torc.Numero=titemorc.Numero) LEFT JOIN tcli ON torc.Cliente=tcli.Controle "
      "LEFT JOIN tveic ON torc.Placa=tveic.Placa LEFT JOIN tvend ON torc.Vendedor=tvend.Controle Where "
      "torc.Documento=:Documento And torc.Numero=:Numero Order By titemorc.NumItem",
      {{"Documento", documento}, {"Numero", numero}});
  if (r.empty()) throw std::runtime_error("Orçamento " + numero + " não encontrado.");
  const auto& h = r[0];
  std::vector<std::string> mecanicos;
  // The inner JOIN leaves out items without a mechanic. The names come in item order and may
  // repeat.
  for (const auto& m : c.query("SELECT tmec.Nome FROM titemorc JOIN tmec ON tmec.Controle = titemorc.Mecanico WHERE "
                               "titemorc.Documento = :pD AND titemorc.Numero = :pN ORDER BY titemorc.NumItem",
                               {{"pD", documento}, {"pN", numero}})) {
    const std::string n = m["Nome"].asString();
    bool visto = false;
    // Keeps the first appearance of each name: items done by A, B and A print as "A | B". Two
    // mechanics with the same name are shown once.
    for (const auto& x : mecanicos) visto = visto || x == n;
    if (!visto) mecanicos.push_back(n);
  }
  const auto e = c.query("SELECT Empresa, CNPJ, Rua, Numero, Complemento, Bairro, Cidade, Estado, Email FROM tempresa "
                         "ORDER BY Controle LIMIT 1");
  // Without a company row each field reads as empty, and the receipt is still built.
  auto emp = [&e](const char* n) { return e.empty() ? std::string() : txt(e[0], n); };
  std::vector<std::string> l;
  l.push_back("</zera>");
  l.push_back("<a><n><e>" + emp("Empresa") + "</e></n></a>");
  const std::string doc = emp("CNPJ");
  // The CPF test is reached whenever the first condition fails, also when the option is off. The
  // option therefore governs the CNPJ only, and a valid CPF is printed either way.
  if (o.imprimeCnpj && lib::ValidaCNPJ(doc)) l.push_back("CNPJ: " + lib::MascaraCNPJ(doc));
  else if (lib::ValidaCPF(doc)) l.push_back("CPF: " + lib::MascaraCPF(doc));
  l.push_back(junta({emp("Rua"), emp("Numero"), emp("Complemento")}, " "));
  l.push_back(emp("Bairro") + " " + emp("Cidade") + " " + emp("Estado"));
  l.push_back(lib::RetornaTelefonesEmpresa(c));
  if (lib::ValidaEmail(emp("Email"))) l.push_back(emp("Email"));
  l.push_back("");
  l.push_back("Vendedor: " + txt(h, "NomeVend"));
  // A NULL date is tested before asDate and prints as blank; the hour is printed as the text the
  // database gives.
  l.push_back("Doc: " + documento + " " + numero + " Data: " +
              (h["Data"].isNull() ? std::string() : rtl::DateToStr(h["Data"].asDate())) + " Hora: " + txt(h, "Hora"));
  l.push_back("Data impres.: " + rtl::DateToStr(o.impressao.date) + " Hora Impres.: " + rtl::TimeToStr(o.impressao.time));
  l.push_back("");
  l.push_back("Cliente: " + txt(h, "Nome"));
  // CONCAT_WS skips NULL parts, so a customer with no address data gives an empty text and the
  // line is left out.
  if (!txt(h, "Endereco").empty()) l.push_back(txt(h, "Endereco"));
  if (!txt(h, "Bairro").empty()) l.push_back(txt(h, "Bairro"));
  if (const auto f = lib::RetornaTelefonesCliente(c, h["Cliente"].asInt()); !f.empty()) l.push_back(f);
  if (!txt(h, "Veiculo").empty()) l.push_back("Veiculo: " + txt(h, "Veiculo") + "Mod: " + txt(h, "AnoMod"));
  if (!txt(h, "Placa").empty())
    l.push_back("Placa: " + txt(h, "Placa") + " Km atual: " + txt(h, "Km") + " Km p/ dia: " + txt(h, "KmMediaDia"));
  l.push_back("");
  if (!mecanicos.empty()) {
    l.push_back("Mecanico(s): " + junta(mecanicos, " | "));
    l.push_back("");
  }
  l.push_back("</linha_dupla>");
  // The title has five fields divided by colons, in the order that the item lines below use. Both
  // go through the same function with the same width, so a change to the fields must be made in
  // both places.
  l.push_back(devices::EspalhaColunas("<n>Produto:Unit.:Qtd.:Desc.:Valor</n>", o.colunas));
  l.push_back("</linha_dupla>");
  for (const auto& i : r) {
    if (i["NumItem"].isNull()) continue;  // a quote without items
    // The product name has its own line, outside the colon-divided text, so a colon in the name
    // adds no column.
    l.push_back("<n>" + lib::CompletaZeros(i["NumItem"].asString(), 3) + "</n> " + txt(i, "Produto"));
    l.push_back(devices::EspalhaColunas(txt(i, "NumMaterial") + ":" + Dinheiro(i["Custo"].asDecimal()) + ":" +
                                            i["Quantidade"].asDecimal().shortest() + ":" + Dinheiro(i["VlrDesconto"].asDecimal()) + ":<n>" +
                                            Dinheiro(i["TotalItem"].asDecimal()) + "</n>",
                                        o.colunas));
  }
  // ST, freight, insurance, other costs and IPI are shown as one figure: 10.00 + 5.00 + 0 + 0 +
  // 2.50 prints as 17.50. It is only displayed; the total below is the stored one and is not
  // recomputed from it.
  const Decimal acrescimo = h["ST"].asDecimal() + h["Frete"].asDecimal() + h["Seguro"].asDecimal() + h["Outros"].asDecimal() + h["IPI"].asDecimal();
  l.push_back("");
  l.push_back("Sub.: " + Dinheiro(h["Valor"].asDecimal()) + " Desc: " + Dinheiro(h["Desconto"].asDecimal()) + " Acresc: " +
              Dinheiro(acrescimo));
  l.push_back("<in>Total: " + Dinheiro(h["Total"].asDecimal()) + "</in>");
  if (!txt(h, "Obs").empty()) {
    l.push_back("");
    l.push_back("Observação: " + txt(h, "Obs"));
  }
  l.push_back("");
  l.push_back("<e>TROCA SOMENTE COM CUPOM</e>");
  l.push_back("</corte_total>");
  std::string t;
  // Every entry ends in a line break, the cut tag included.
  for (const auto& x : l) t += x + "\n";
  return t;
}

}  // namespace vendas
