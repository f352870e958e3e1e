/*
 * Checks the request that voids a range of unused note numbers, and the reading of its answer. A
 * request is filled with state, year, issuer and range, and GerarXML then writes it, settles the
 * year and collects alerts instead of refusing bad data. The last test goes the other way, loading
 * an answer into the same type.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fiscal/nfe/InutNFe.h"

namespace {
using namespace fiscal;

// Matches a fragment, because an alert can hold more text than the part a row names.
bool TemAlerta(const TInutNFe& p, const std::string& texto) {
  return std::any_of(p.Alertas.begin(), p.Alertas.end(),
                     [&](const std::string& a) { return a.find(texto) != std::string::npos; });
}

// Joins the alerts for the failure messages, one per line.
std::string Alertas(const TInutNFe& p) {
  std::string r;
  for (const auto& a : p.Alertas) r += a + "\n";
  return r;
}

// The identifier, the issuer's element and the writer's alerts by state, document and range.
TEST(InutNFe, IdentificadorDocumentoEAlertas) {
  struct Caso {
    const char* nome;
    int cUF, ano;
    std::string documento;
    int nNFIni, nNFFin;
    std::string id;
    std::string elemento;                // the issuer as written
    std::vector<std::string> alertas;    // each must be among the writer's alerts
  };
  // The identifier joins state, two-digit year, issuer, model, series and both numbers: 35, 24,
  // 11222333000181, 55, 001, 000000100, 000000110. In state 51 a CPF is padded to 14 digits
  // (00012345678909) and written as CPF. Elsewhere its 11 digits go unpadded under CNPJ, leaving
  // the identifier three digits short, hence the length alert.
  const Caso casos[] = {
      {"CNPJ de SP", 35, 2024, "11.222.333/0001-81", 100, 110, "ID35241122233300018155001000000100000000110",
       "<CNPJ>11222333000181</CNPJ>", {}},
      {"ano de dois digitos", 35, 24, "11222333000181", 100, 110, "ID35241122233300018155001000000100000000110",
       "<CNPJ>11222333000181</CNPJ>", {}},
      {"CPF em MT", 51, 2024, "123.456.789-09", 1, 1, "ID51240001234567890955001000000001000000001",
       "<CPF>12345678909</CPF>", {}},
      {"CPF fora de MT", 35, 2024, "123.456.789-09", 1, 1, "ID35241234567890955001000000001000000001",
       "<CNPJ>12345678909</CNPJ>", {"ID de inutilização inválido", "Conteúdo inválido", "Tamanho menor"}},
      {"CNPJ com digito errado", 35, 2024, "11222333000182", 1, 1, "ID35241122233300018255001000000001000000001",
       "<CNPJ>11222333000182</CNPJ>", {"Conteúdo inválido"}},
      {"faixa invertida", 35, 2024, "11222333000181", 9, 5, "ID35241122233300018155001000000009000000005",
       "<CNPJ>11222333000181</CNPJ>", {"O numero final não pode ser menor que o inicial"}},
      {"estado inexistente", 99, 2024, "11222333000181", 1, 1, "ID99241122233300018155001000000001000000001",
       "<CNPJ>11222333000181</CNPJ>", {"Conteúdo inválido"}},
  };
  for (const Caso& c : casos) {
    TInutNFe p;
    p.cUF = c.cUF;
    p.ano = c.ano;
    p.CNPJ = c.documento;
    p.modelo = 55;
    p.serie = 1;
    p.nNFIni = c.nNFIni;
    p.nNFFin = c.nNFFin;
    p.xJust = "NUMERACAO PULADA POR FALHA";
    const std::string xml = p.GerarXML();
    EXPECT_EQ(p.ID(), c.id) << c.nome;
    EXPECT_NE(xml.find("<infInut Id=\"" + c.id + "\">"), std::string::npos) << c.nome << xml;
    EXPECT_NE(xml.find(c.elemento), std::string::npos) << c.nome << xml;
    EXPECT_NE(xml.find("<ano>24</ano>"), std::string::npos) << c.nome << xml;
    // Writing also changes the object: a year given as 2024 is 24 afterwards.
    EXPECT_EQ(p.ano, 24) << c.nome;
    EXPECT_NE(xml.find("</infInut></inutNFe>"), std::string::npos) << c.nome << xml;
    // A row without alerts demands an empty list; a row with alerts demands those named and
    // tolerates others.
    if (c.alertas.empty()) EXPECT_TRUE(p.Alertas.empty()) << c.nome << Alertas(p);
    for (const std::string& a : c.alertas) EXPECT_TRUE(TemAlerta(p, a)) << c.nome << ": " << a << "\n" << Alertas(p);
  }
}

// The justification: line breaks become ";", blanks collapsed, escaped once.
TEST(InutNFe, JustificativaPreparada) {
  struct Caso {
    std::string texto, escrito;
  };
  // A CR LF pair counts as one break and gives one semicolon, while a lone CR or LF gives one
  // each. Blanks at both ends are dropped.
  const Caso casos[] = {
      {"FALHA NO SISTEMA\r\nNOTAS A & B", "<xJust>FALHA NO SISTEMA;NOTAS A &amp; B</xJust>"},
      {"FALHA  NO\nSISTEMA\rDO CAIXA <1>", "<xJust>FALHA NO;SISTEMA;DO CAIXA &lt;1&gt;</xJust>"},
      {"  NUMERACAO PULADA POR FALHA  ", "<xJust>NUMERACAO PULADA POR FALHA</xJust>"},
  };
  for (const Caso& c : casos) {
    TInutNFe p;
    p.cUF = 35;
    p.ano = 25;
    p.CNPJ = "11222333000181";
    p.serie = 1;
    // A range of one number, with equal ends, is valid.
    p.nNFIni = p.nNFFin = 7;
    p.xJust = c.texto;
    const std::string xml = p.GerarXML();
    EXPECT_NE(xml.find(c.escrito), std::string::npos) << xml;
    EXPECT_TRUE(p.Alertas.empty()) << Alertas(p);
  }
}

// A bare answer (retInutNFe alone) gives the request's fields from its own infInut.
TEST(InutNFe, CarregaRespostaSozinha) {
  const std::string resposta =
      "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
      "Id=\"ID135250000000077\"><tpAmb>2</tpAmb><verAplic>SP-INU</verAplic><cStat>102</cStat><xMotivo>Inutilizacao "
      "de numero homologado</xMotivo><cUF>35</cUF><ano>25</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
      "<nNFIni>10</nNFIni><nNFFin>20</nNFFin><dhRecbto>2025-03-04T10:11:12-03:00</dhRecbto><nProt>135250000000077"
      "</nProt></infInut></retInutNFe>";
  TInutNFe p;
  ASSERT_TRUE(p.LerXMLFromString(resposta));
  // The answer's own Id becomes the identifier of the loaded object, and RetInutNFe.Id stays
  // empty, as checked below.
  EXPECT_EQ(p.ID(), "ID135250000000077");
  EXPECT_EQ(p.CNPJ, "11222333000181");
  EXPECT_EQ(p.nNFIni, 10);
  EXPECT_EQ(p.nNFFin, 20);
  // An answer carries no justification, so both copies of the field stay empty.
  EXPECT_EQ(p.xJust, "");
  // The loaded text is kept byte for byte.
  EXPECT_EQ(p.XML, resposta);
  EXPECT_EQ(p.RetInutNFe.cStat, 102);
  EXPECT_EQ(p.RetInutNFe.nProt, "135250000000077");
  EXPECT_EQ(p.RetInutNFe.xJust, "");
  EXPECT_EQ(p.RetInutNFe.Id, "");
  // An answer to another service is refused by its root element.
  EXPECT_FALSE(p.LerXMLFromString("<retConsSitNFe><cStat>100</cStat></retConsSitNFe>"));
}

}  // namespace
