// The document core's item rules, totals and split, without a database.
#include <gtest/gtest.h>

#include <array>

#include "sales/ConverteOrcamento.h"
#include "sales/Documento.h"

using rtl::Decimal;

using namespace vendas;

namespace {

Decimal d(const char* t) { return *Decimal::parseDisplay(t); }

ItemDocumento item(const char* preco, const char* qtd, const char* desconto) {
  ItemDocumento i;
  i.preco = d(preco);
  i.quantidade = d(qtd);
  i.desconto = d(desconto);
  CalculaItem(i);
  return i;
}

}  // namespace

TEST(DocumentoItem, SubtotalETotalDaLinha) {
  struct Caso {
    const char *preco, *qtd, *desc, *subtotal, *total;
  } casos[] = {
      {"100,00", "2", "20,00", "200,00", "180,00"},
      {"0,10", "3", "0", "0,30", "0,30"},  // no binary drift
      {"33,33", "1,5", "0", "50,00", "50,00"},  // 49,995 rounds half away from zero
      {"19,99", "0,333", "0,01", "6,66", "6,65"},
  };
  for (const auto& c : casos) {
    const auto i = item(c.preco, c.qtd, c.desc);
    EXPECT_EQ(i.subtotal.edit(2), c.subtotal) << c.preco << " x " << c.qtd;
    EXPECT_EQ(i.total.edit(2), c.total) << c.preco << " x " << c.qtd;
  }
}

TEST(DocumentoItem, TotaisDoDocumento) {
  // Two rows of 100,00 and 50,00 with discounts 10,00 and 0; ST 5, freight 7, other 3, IPI 2.
  std::vector<ItemDocumento> itens{item("50,00", "2", "10,00"), item("50,00", "1", "0")};
  ValoresCabecalho v{d("5"), d("7"), d("0"), d("3"), d("2")};
  auto t = CalculaTotal(itens, v);
  EXPECT_EQ(Dinheiro(t.desconto), "10,00");
  EXPECT_EQ(Dinheiro(t.total), "157,00");
  EXPECT_EQ(Dinheiro(t.valor), "150,00");
  // No items: the header amounts alone.
  t = CalculaTotal({}, v);
  EXPECT_EQ(Dinheiro(t.desconto), "0,00");
  EXPECT_EQ(Dinheiro(t.total), "17,00");
  // Many items (no fixed number of slots) add up exactly.
  std::vector<ItemDocumento> muitos(150, item("0,10", "1", "0"));
  EXPECT_EQ(Dinheiro(CalculaTotal(muitos, {}).total), "15,00");
}

TEST(DocumentoItem, ChecagensDeQuantidade) {
  struct Caso {
    const char* estoque;
    const char* impar;
    const char* obr;
    const char* qtd;
    const char* permite;
    const char* recusa;  // start of the message, empty when accepted
  } casos[] = {
      {"2", "", "0", "3", "NAO", "Não existe esta quantidade no estoque."},
      {"2", "", "0", "3", "SIM", ""},
      {"2", "", "0", "3", "", ""},
      {"2", "", "0", "2", "NAO", ""},
      {"10", "N", "0", "3", "NAO", "Não é permitido vender quantidade ímpar"},
      {"10", "N", "0", "4", "NAO", ""},
      {"10", "N", "0", "2,5", "NAO", ""},  // the whole part, 2, is even
      {"10", "", "6", "4", "NAO", "Não é permitido vender quantidade diferente de 6 para este produto."},
      {"10", "", "6", "6", "NAO", ""},
  };
  for (const auto& c : casos) {
    const auto r = VerificaQuantidade({d(c.estoque), c.impar, d(c.obr)}, d(c.qtd), c.permite);
    if (std::string(c.recusa).empty()) {
      EXPECT_FALSE(r) << c.qtd << " " << (r ? r->texto : "");
    } else {
      ASSERT_TRUE(r) << c.qtd;
      EXPECT_EQ(r->texto.rfind(c.recusa, 0), 0u) << r->texto;
    }
  }
  const auto semEstoque = VerificaQuantidade({d("2"), "", d("0")}, d("3"), "NAO");
  EXPECT_EQ(semEstoque->titulo, "Informação do Sistema");
}

TEST(DocumentoItem, PrecoReduzidoViraDesconto) {
  // List 100,00, typed 90,00, quantity 2.
  auto r = ReduzPreco(d("100"), d("90"), d("2"), d("15"));
  EXPECT_EQ(Dinheiro(r.preco), "100,00");
  EXPECT_EQ(Dinheiro(r.desconto.valor), "20,00");
  EXPECT_EQ(Dinheiro(r.desconto.percentual), "10,00");
  EXPECT_FALSE(r.desconto.mensagem);
  r = ReduzPreco(d("100"), d("90"), d("2"), d("5"));
  EXPECT_EQ(Dinheiro(r.preco), "100,00");
  EXPECT_EQ(Dinheiro(r.desconto.valor), "10,00");
  EXPECT_EQ(Dinheiro(r.desconto.percentual), "5,00");
  EXPECT_EQ(r.desconto.mensagem.value_or(""), "O Desconto não pode ser maior que 5%.");
  // No maximum registered: no limit; a maximum of 0: none.
  r = ReduzPreco(d("100"), d("90"), d("2"), std::nullopt);
  EXPECT_EQ(Dinheiro(r.preco), "100,00");
  EXPECT_EQ(Dinheiro(r.desconto.valor), "20,00");
  EXPECT_FALSE(r.desconto.mensagem);
  r = ReduzPreco(d("100"), d("90"), d("2"), d("0"));
  EXPECT_EQ(Dinheiro(r.desconto.valor), "0,00");
  EXPECT_EQ(r.desconto.mensagem.value_or(""), "O Desconto não pode ser maior que 0%.");
}

TEST(DocumentoItem, CamposDeDesconto) {
  auto p = DescontoPorPercentual(d("50"), d("3"), d("20"), d("15"));
  EXPECT_EQ(Dinheiro(p.percentual), "15,00");
  EXPECT_EQ(Dinheiro(p.valor), "22,50");
  EXPECT_EQ(p.mensagem.value_or(""), "O Desconto não pode ser maior que 15%.");
  p = DescontoPorPercentual(d("50"), d("3"), d("10"), d("15"));
  EXPECT_EQ(Dinheiro(p.valor), "15,00");
  EXPECT_FALSE(p.mensagem);
  p = DescontoPorValor(d("50"), d("3"), d("15"));
  EXPECT_EQ(Dinheiro(p.percentual), "10,00");
  p = DescontoPorValor(d("0"), d("3"), d("15"));  // no price: no percentage, no division by zero
  EXPECT_EQ(Dinheiro(p.percentual), "0,00");
}

// A product without a maximum of its own still keeps its row's discount within the row's
// value, whichever way the discount is typed; a maximum above 100 % is no licence either.
TEST(DocumentoItem, NoDiscountTakesARowBelowZero) {
  struct Caso {
    const char* caso;
    std::optional<Decimal> maximo;
    const char *percentual, *valor, *reduzido;  // typed: percentage, amount, price
    const char *porPercentual, *porValor, *descontoReduzido;
  } casos[] = {
      {"no maximum of its own", std::nullopt, "150", "20,00", "-5,00", "15,00", "15,00", "15,00"},
      {"a maximum above 100 %", d("120"), "150", "20,00", "-5,00", "15,00", "15,00", "15,00"},
      {"within the row", std::nullopt, "40", "6,00", "9,00", "6,00", "6,00", "6,00"},
  };
  for (const auto& k : casos) {
    const auto p = DescontoPorPercentual(d("15,00"), d("1"), d(k.percentual), k.maximo);
    EXPECT_EQ(Dinheiro(p.valor), k.porPercentual) << k.caso;
    const auto v = DescontoPorValor(d("15,00"), d("1"), d(k.valor), k.maximo);
    EXPECT_EQ(Dinheiro(v.valor), k.porValor) << k.caso;
    const auto r = ReduzPreco(d("15,00"), d(k.reduzido), d("1"), k.maximo);
    EXPECT_EQ(Dinheiro(r.desconto.valor), k.descontoReduzido) << k.caso;
    const bool cortado = std::string(k.porPercentual) != std::string(Dinheiro(d(k.valor)));
    EXPECT_EQ(p.mensagem.value_or(""), cortado ? "O Desconto não pode ser maior que 100%." : "") << k.caso;
    EXPECT_EQ(v.mensagem.value_or(""), cortado ? "O Desconto não pode ser maior que 100%." : "") << k.caso;
  }
}

// The save's check: a row whose discount passes its value is named; a document total
// below zero is refused; whole documents pass.
TEST(DocumentoTotais, TheSaveRefusesANegativeRowOrTotal) {
  auto linha = [](const char* descricao, const char* preco, const char* desconto) {
    ItemDocumento i = item(preco, "1", desconto);
    i.descricao = descricao;
    return i;
  };
  struct Caso {
    const char* caso;
    std::vector<ItemDocumento> itens;
    const char* recusa;
  } casos[] = {
      {"a discount of 20,00 on 15,00", {linha("PNEU", "10,00", "0"), linha("OLEO", "15,00", "20,00")},
       "O Desconto não pode ser maior que o valor do item.\n\nItem: OLEO"},
      // "150" then "P": 150 % of 15,00 spread over the one row.
      {"a general discount of 150 %", {linha("OLEO", "15,00", "22,50")},
       "O Desconto não pode ser maior que o valor do item.\n\nItem: OLEO"},
      {"the whole row given away", {linha("OLEO", "15,00", "15,00")}, ""},
      {"an ordinary sale", {linha("PNEU", "10,00", "1,00"), linha("OLEO", "15,00", "0")}, ""},
  };
  for (const auto& k : casos) {
    const auto r = RecusaTotalNegativo(k.itens, {});
    EXPECT_EQ(r.value_or(""), k.recusa) << k.caso;
  }
}

TEST(DocumentoItem, DesmembramentoPorRegra) {
  struct Caso {
    const char *preco, *perc, *produto, *desmembrado;
  } casos[] = {
      {"200,00", "30", "140,00", "60,00"},
      {"99,99", "33,33", "66,66", "33,33"},
      {"10,01", "50", "5,01", "5,00"},  // the two parts always add up to the price
      {"80,00", "0", "80,00", "0,00"},
  };
  for (const auto& c : casos) {
    const auto r = Desmembra(d(c.preco), d(c.perc));
    EXPECT_EQ(r.produto.edit(2), c.produto) << c.preco << " " << c.perc;
    EXPECT_EQ(r.desmembrado.edit(2), c.desmembrado) << c.preco << " " << c.perc;
    EXPECT_EQ(r.produto + r.desmembrado, d(c.preco));
  }
}

TEST(DocumentoItem, Margem) {
  // A joker row of real unit cost 40, total 150,00, quantity 2.
  auto m = CalculaMargem(d("150"), d("2"), d("40"));
  EXPECT_EQ(Dinheiro(m.valor), "70,00");
  EXPECT_EQ(Dinheiro(m.percentual), "46,67");
  m = CalculaMargem(d("0"), d("2"), d("40"));
  EXPECT_EQ(Dinheiro(m.valor), "-80,00");
  EXPECT_EQ(Dinheiro(m.percentual), "0,00");
}

TEST(DocumentoItem, DescontoDoCabecalhoRateadoPelosItens) {
  struct Caso {
    std::vector<std::array<const char*, 2>> linhas;  // price, quantity
    const char* desconto;
    std::vector<const char*> descontos;
  } casos[] = {
      {{{"100,00", "1"}, {"50,00", "1"}}, "15,00", {"10,00", "5,00"}},
      {{{"10,00", "1"}, {"10,00", "1"}, {"10,00", "1"}}, "10,00", {"3,33", "3,33", "3,34"}},  // adds up
      {{{"0,00", "1"}}, "5,00", {"0,00"}},                                                     // nothing to spread on
  };
  for (const auto& c : casos) {
    std::vector<ItemDocumento> itens;
    for (const auto& l : c.linhas) itens.push_back(item(l[0], l[1], "0"));
    RateiaDesconto(itens, d(c.desconto));
    ASSERT_EQ(itens.size(), c.descontos.size());
    for (std::size_t i = 0; i < itens.size(); ++i) {
      EXPECT_EQ(Dinheiro(itens[i].desconto), c.descontos[i]) << c.desconto << " " << i;
      EXPECT_EQ(itens[i].total, itens[i].subtotal - itens[i].desconto);
    }
  }
}

TEST(DocumentoItem, AcrescimoNosPrecos) {
  std::vector<ItemDocumento> itens{item("100,00", "2", "10,00"), item("50,00", "1", "0")};
  AplicaAcrescimo(itens, d("10"), true);
  EXPECT_EQ(Dinheiro(itens[0].preco), "110,00");
  EXPECT_EQ(Dinheiro(itens[0].desconto), "0,00");
  EXPECT_EQ(Dinheiro(itens[0].total), "220,00");
  EXPECT_EQ(Dinheiro(itens[1].total), "55,00");
  // 25,00 shared by subtotal (220 and 55): 20,00 and 5,00.
  AplicaAcrescimo(itens, d("25"), false);
  EXPECT_EQ(Dinheiro(itens[0].total), "240,00");
  EXPECT_EQ(Dinheiro(itens[1].total), "60,00");
}

TEST(DocumentoConversao, EmailDoClienteContraOsDominiosDaEmpresa) {
  struct Caso {
    const char *email, *email2, *liberado, *bloqueados;
    bool recusa;
  } casos[] = {
      {"ana@cliente.com", "", "", "", false},
      {"ana@cliente.com", "compras@loja.com.br", "", "", true},        // second address, company domain
      {"ana@cliente.com", "compras@loja.com.br", "compras@loja.com.br", "", false},  // the free address
      {"ana@LOJA.com.br", "", "", "", false},                          // letter case counts
      {"ana@gmail.com", "", "", "@hotmail.com;@gmail.com", true},
      {"ana@gmail.com", "", "", "@hotmail.com", false},
      {"loja.com.br", "", "", "@loja.com.br", false},                  // invalid address never refuses
  };
  for (const auto& c : casos)
    EXPECT_EQ(VerificaEmailClienteOrcamento("vendas@loja.com.br", "", c.liberado, c.bloqueados, c.email, c.email2),
              c.recusa)
        << c.email << " " << c.email2;
}

// Each figure is the exact product rounded once to cents, compared as the stored count of
// ten-thousandths (a text would round again and hide a value left with four places).
// Rounding the product to four places first puts each of these a cent off.
TEST(DocumentoItem, ProdutosArredondadosUmaVez) {
  struct Caso {
    const char *preco, *qtd, *percentual;
    std::int64_t subtotal, desconto;
  } casos[] = {
      {"3,99", "2,505", "0", 99900, 0},                // 9,99495
      {"187,74", "7,604", "0", 14275700, 0},           // 1427,57496
      {"66,33", "1", "1,5", 663300, 9900},             // 0,99495
      {"33,33", "1,5", "0", 500000, 0},                // 49,995 half away from zero
      {"-3,99", "2,505", "0", -99900, 0},
      {"1,01", "0,005", "0", 100, 0},                  // 0,00505
      {"19,99", "3,333", "10", 666300, 66600},         // 66,62667 and 6,662667
      {"0,05", "0,1", "50", 100, 0},                   // 0,005 and 0,0025
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.preco) + " x " + c.qtd + " at " + c.percentual + " %");
    ItemDocumento i = item(c.preco, c.qtd, "0");
    EXPECT_EQ(i.subtotal.raw(), c.subtotal);
    const Desconto ds = DescontoPorPercentual(i.preco, i.quantidade, d(c.percentual), std::nullopt);
    EXPECT_EQ(ds.valor.raw(), c.desconto);
    i.desconto = ds.valor;
    CalculaItem(i);
    EXPECT_EQ(i.total.raw(), c.subtotal - c.desconto);
  }
  // The header "P" key: 1,5 % of the rows' 66,33 is 0,99.
  const std::vector<ItemDocumento> itens{item("60,00", "1", "0"), item("6,33", "1", "0")};
  EXPECT_EQ(DescontoCabecalhoPercentual(itens, d("1,5")).raw(), 9900);
  // A price lowered into a discount and the margin, each rounded once.
  EXPECT_EQ(ReduzPreco(d("3,99"), d("0"), d("2,505"), d("100")).desconto.valor.raw(), 99900);
  EXPECT_EQ(CalculaMargem(d("10,00"), d("2,505"), d("3,99")).valor.raw(), 100);  // 10 - 9,99495
}
