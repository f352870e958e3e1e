/*
 * Reads what the prints of a sale share, the company data and the payments, and builds the receipt
 * text of a sale from them. The caller passes the company data in, while the sale, items,
 * mechanics and payments are read here by document and number. The lines of one copy are gathered
 * in a list, joined once, and repeated as often as the first payment asks. The payments thus
 * decide the number of copies as well as the amounts received and the change.
 */
#include "sales/CupomVenda.h"

#include "lib/EnviaSMS.h"
#include "platform/devices/escpos.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using rtl::Decimal;

namespace vendas {
namespace {

std::string moeda(Decimal v) { return "R$ " + Dinheiro(v); }

// Writes a quantity with up to three decimals and no useless zeros: "2,500" becomes "2,5" and
// "4,000" becomes "4".
std::string qtdTexto(Decimal v) {
  std::string t = v.edit(3);
  while (t.find(',') != std::string::npos && (t.back() == '0' || t.back() == ',')) {
    const bool virgula = t.back() == ',';
    t.pop_back();
    // Stopping at the comma protects the zeros of the whole part: "10,000" ends as "10", not "1".
    if (virgula) break;
  }
  return t;
}

}  // namespace

std::string EmpresaVenda::linhaEndereco() const { return endereco + " - " + bairro; }

std::string EmpresaVenda::linhaCidade() const {
  // The city and state are written even when empty; each phone is added with its own leading
  // blank, so an invalid one leaves no gap.
  std::string t = cidade + " - " + estado;
  if (lib::ValidaTelefone(telefone)) t += " " + lib::MascaraTelefone(telefone);
  if (lib::ValidaCelular(celular)) t += " " + lib::MascaraCelular(celular);
  return t;
}

EmpresaVenda LeEmpresaVenda(db::Connection& c) {
  EmpresaVenda e;
  auto r = c.query(
      "SELECT Empresa, CONCAT_WS(' ', Rua, Numero, Complemento) AS Endereco, Bairro, Cidade, Estado, Telefone, "
      "Celular, Email, CNPJ, Cabecalho1, Cabecalho2, Cabecalho3, Rodape1, Rodape2 FROM tempresa ORDER BY Controle "
      "LIMIT 1");
  // Without a company row the result has all its texts empty, and the phone lookup below is not
  // run.
  if (r.empty()) return e;
  const auto& o = r[0];
  const auto v = [&o](const char* n) { return o[n].asString(); };
  e.empresa = v("Empresa");
  e.endereco = v("Endereco");
  e.bairro = v("Bairro");
  e.cidade = v("Cidade");
  e.estado = v("Estado");
  e.telefone = v("Telefone");
  e.celular = v("Celular");
  e.email = v("Email");
  e.cnpj = v("CNPJ");
  e.cabecalho1 = v("Cabecalho1");
  e.cabecalho2 = v("Cabecalho2");
  e.cabecalho3 = v("Cabecalho3");
  e.rodape1 = v("Rodape1");
  e.rodape2 = v("Rodape2");
  e.telefones = lib::RetornaTelefonesEmpresa(c);
  return e;
}

std::vector<PagamentoVenda> PagamentosVenda(db::Connection& c, const std::string& documento,
                                            const std::string& numero) {
  std::vector<PagamentoVenda> r;
  // The LEFT JOIN keeps a payment whose type no longer exists, so its amount still counts in the
  // totals. The order by key matters beyond the display, since the first element sets the number
  // of copies. The values in push_back follow the field order of PagamentoVenda: name, amount,
  // change, copies.
  for (const auto& p : c.query("SELECT ttipopagamento.Nome,ttipopagamento.QtdImprimeCupom,trecebimento.Valor,"
                               "trecebimento.Troco FROM trecebimento LEFT JOIN ttipopagamento ON "
                               "trecebimento.TipoPagamento=ttipopagamento.Controle WHERE Documento = :pD AND Numero = "
                               ":pN ORDER BY trecebimento.Controle",
                               {{"pD", documento}, {"pN", numero}}))
    r.push_back({p["Nome"].asString(), p["Valor"].asDecimal(), p["Troco"].asDecimal(),
                 static_cast<int>(p["QtdImprimeCupom"].asInt())});
  return r;
}

std::string CupomVendaEscPos(db::Connection& c, const std::string& documento, const std::string& numero,
                             const EmpresaVenda& empresa, bool cnpjNaImpressao, const rtl::DateTime& agora,
                             int colunas) {
  auto venda = c.query(
      "Select tvenda.Cliente,tvenda.Documento,tvenda.Numero,tvenda.Hora,tvenda.Data,tvenda.Valor,tvenda.Total,"
      "tvenda.Km,tvenda.Veiculo,tvenda.Desconto,tvenda.Obs,tvenda.Placa,tvenda.ST,tvenda.Frete,tvenda.Seguro,"
      "tvenda.Outros,tvenda.IPI,tcli.Nome,CONCAT_WS(' ',tcli.Endereco,tcli.Numero,tcli.Complemento) AS Endereco,"
      "CONCAT_WS(' - ',tcli.Bairro,tcli.Cidade,tcli.Estado) AS Bairro,tveic.AnoMod,tveic.KmMediaDia,tvend.Nome AS "
      "NomeVend FROM tvenda LEFT JOIN tcli ON tvenda.Cliente=tcli.Controle LEFT JOIN tveic ON tvenda.Placa=tveic.Placa "
      "LEFT JOIN tvend ON tvenda.Vendedor=tvend.Controle Where tvenda.Documento=:Documento And tvenda.Numero=:Numero "
      "LIMIT 1",
      {{"Documento", documento}, {"Numero", numero}});
  // A sale that does not exist raises no error: the caller gets the reset tag alone, unlike the
  // quote's receipt, which throws.
  if (venda.empty()) return "</zera>";
  const auto& v = venda[0];
  // The items have their own query, so a sale without items gives an empty result and the loop
  // below prints nothing, with no NULL item to skip.
  const auto itens = c.query(
      "Select NumItem,NumMaterial,Produto,Custo,Quantidade,VlrDesconto,Total AS TotalItem From titemvenda Where "
      "Documento=:Documento And Numero=:Numero Order By NumItem",
      {{"Documento", documento}, {"Numero", numero}});
  std::string mecanicos;
  // GROUP BY gives one row per mechanic, and MIN(NumItem) orders them by the first item each one
  // did: items 1 by B, 2 by A and 3 by B print as "B | A". The grouping includes the key, so two
  // mechanics with the same name both appear.
  for (const auto& m : c.query("SELECT tmec.Controle,tmec.Nome FROM tmec LEFT JOIN titemvenda ON "
                               "tmec.Controle=titemvenda.Mecanico Where titemvenda.Documento = :pD And "
                               "titemvenda.Numero = :pN And titemvenda.Mecanico IS NOT NULL GROUP BY "
                               "tmec.Controle,tmec.Nome Order By MIN(titemvenda.NumItem)",
                               {{"pD", documento}, {"pN", numero}}))
    mecanicos += (mecanicos.empty() ? "" : " | ") + m["Nome"].asString();
  const auto pagamentos = PagamentosVenda(c, documento, numero);
  // Only the first payment counts: with 2 copies on the first and 3 on the second, two are
  // printed. No payment, zero or a negative number gives one copy.
  const int copias = pagamentos.empty() || pagamentos.front().qtdImprimeCupom < 1 ? 1 : pagamentos.front().qtdImprimeCupom;

  std::vector<std::string> l;
  l.push_back("<a><n><e>" + empresa.empresa + "</e></n></a>");
  // The option governs the CNPJ only; when this condition fails, for whatever reason, a valid CPF
  // is still printed.
  if (cnpjNaImpressao && lib::ValidaCNPJ(empresa.cnpj))
    l.push_back("CNPJ: " + lib::MascaraCNPJ(empresa.cnpj));
  else if (lib::ValidaCPF(empresa.cnpj))
    l.push_back("CPF: " + lib::MascaraCPF(empresa.cnpj));
  l.push_back(empresa.endereco);
  l.push_back(empresa.bairro + " " + empresa.cidade + " " + empresa.estado);
  l.push_back(empresa.telefones);
  if (lib::ValidaEmail(empresa.email)) l.push_back(empresa.email);
  l.push_back("");
  l.push_back("Vendedor: " + v["NomeVend"].asString());
  l.push_back("Doc: " + v["Documento"].asString() + " " + v["Numero"].asString() + " Data: " +
              rtl::DateToStr(v["Data"].asDate()) + " Hora: " + v["Hora"].asString());
  l.push_back("Data impres.: " + rtl::FormatDateTime("dd/mm/yyyy", agora) +
              " Hora Impres.: " + rtl::FormatDateTime("hh:nn:ss", agora));
  l.push_back("");
  l.push_back("Cliente: " + v["Nome"].asString());
  // CONCAT_WS skips NULL but not empty texts, so an address of empty parts arrives as blanks
  // alone. Trimming makes it empty and the line is dropped.
  const std::string endereco = rtl::Trim(v["Endereco"].asString());
  const std::string bairro = v["Bairro"].asString();
  if (!endereco.empty()) l.push_back(endereco);
  // Three empty parts arrive as " -  - ", so the line is printed only when it has something other
  // than blanks and hyphens.
  if (bairro.find_first_not_of(" -") != std::string::npos) l.push_back(bairro);
  const std::string fones = lib::RetornaTelefonesCliente(c, v["Cliente"].asInt());
  if (!fones.empty()) l.push_back(fones);
  if (!v["Veiculo"].asString().empty()) l.push_back("Veiculo: " + v["Veiculo"].asString() + "Mod: " + v["AnoMod"].asString());
  if (!v["Placa"].asString().empty())
    l.push_back("Placa: " + v["Placa"].asString() + " Km atual: " + v["Km"].asString() +
                " Km p/ dia: " + v["KmMediaDia"].asString());
  l.push_back("");
  if (!mecanicos.empty()) {
    l.push_back("Mecanico(s): " + mecanicos);
    l.push_back("");
  }
  l.push_back("</linha_dupla>");
  l.push_back(devices::EspalhaColunas("<n>Produto:Unit.:Qtd.:Desc.:Valor</n>", colunas));
  l.push_back("</linha_dupla>");
  for (const auto& i : itens) {
    // The item number is padded to three digits, 7 as 007; a longer one such as 1234 is printed
    // whole.
    l.push_back("<n>" + rtl::FormatFloat("000", static_cast<double>(i["NumItem"].asInt())) + "</n> " +
                i["Produto"].asString());
    // The five fields follow the order of the column title above and must change together with it.
    // The bold tags around the item total are part of the last field.
    l.push_back(devices::EspalhaColunas(i["NumMaterial"].asString() + ":" + Dinheiro(i["Custo"].asDecimal()) + ":" +
                              qtdTexto(i["Quantidade"].asDecimal()) + ":" + Dinheiro(i["VlrDesconto"].asDecimal()) + ":<n>" +
                              Dinheiro(i["TotalItem"].asDecimal()) + "</n>",
                          colunas));
  }
  l.push_back("");
  // The five charges are joined into one displayed figure. The total printed below is the stored
  // one, not subtotal less discount plus this sum.
  const Decimal acrescimo = v["ST"].asDecimal() + v["Frete"].asDecimal() + v["Seguro"].asDecimal() + v["Outros"].asDecimal() + v["IPI"].asDecimal();
  l.push_back("Sub.: " + moeda(v["Valor"].asDecimal()) + " Desc: " + moeda(v["Desconto"].asDecimal()) + " Acresc: " + moeda(acrescimo));
  Decimal recebido;
  // The change given is the sale's: what the lines handed back together, wherever it was
  // entered (not only the last line's).
  Decimal troco;
  for (const auto& p : pagamentos) {
    // The stored amount is taken as net of change, so the change is added back to show what was
    // handed over: amount 80.00 with change 20.00 prints Rec 100.00 and Troco 20.00. With a second
    // payment of 30.00 and no change, Rec becomes 130.00.
    recebido = recebido + p.valor + p.troco;
    troco = troco + p.troco;
  }
  l.push_back("<in>Total: " + moeda(v["Total"].asDecimal()) + " Rec: " + moeda(recebido) + " Troco: " + moeda(troco) + "</in>");
  if (!pagamentos.empty()) {
    l.push_back("Forma de Pagamento:");
    // Here each payment shows its net amount, so 80.00 in the example above, not the 100.00 handed
    // over.
    for (const auto& p : pagamentos) l.push_back(p.nome + " " + moeda(p.valor));
  }
  if (!v["Obs"].asString().empty()) {
    l.push_back("");
    l.push_back("Observação: " + v["Obs"].asString());
  }
  l.push_back("");
  l.push_back("<e>TROCA SOMENTE COM CUPOM</e>");
  l.push_back("</corte_total>");

  std::string copia;
  // The cut tag gets no line break, so the next copy starts directly after the cut, without a
  // blank line at its top.
  for (const auto& x : l) copia += x == "</corte_total>" ? x : x + "\n";
  // The reset tag comes once, ahead of the first copy and outside the repeated text.
  std::string texto = "</zera>";
  for (int i = 0; i < copias; ++i) texto += copia;
  return texto;
}

}  // namespace vendas
