/*
 * Checks the note record on its own: the values a new note starts with, what Clear empties and
 * what it keeps, and how LinkNFSe fills a link template. The link tests put the template in a
 * TLinkNFSeParam and pass its address; the call returns the finished link and also writes the
 * note's number, CNPJ and verification code back into that structure. No provider or municipality
 * is involved, so each test needs only a note of its own.
 */
#include "nfse/RUDaNFSeXClass.h"
#include "nfse/tests/DecimalTeste.h"

#include <gtest/gtest.h>

#include <clocale>

namespace nfse {
namespace {

TEST(NFSeRegistro, ValoresIniciais) {
  TNFSe n;
  EXPECT_EQ(n.NaturezaOperacao, no1);
  EXPECT_EQ(n.OptanteSimplesNacional, snNao);
  EXPECT_EQ(n.EmpreitadaGlobal, EgOutros);
  EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);
  EXPECT_EQ(n.Servico.ItemServico.Count(), 0u);
  EXPECT_EQ(n.Servico.ItemServico.New().Unidade, "UN");
  TIdentificacao id;
  id.setCnpj("11222333000181");
  EXPECT_EQ(id.CpfCnpj, "11222333000181");
}

TEST(NFSeRegistro, ClearEsvaziaSoOQueOLeitorPreencheDeNovo) {
  TNFSe n;
  n.Prestador.RazaoSocial = "OFICINA";
  n.Servico.Valores.ValorServicos = D("150");
  n.Numero = "12";
  n.CodigoVerificacao = "ABC";
  n.NaturezaOperacao = no511;
  n.StatusRps = srCancelado;
  n.OptanteSN = osnOptanteMEI;
  n.Servico.ItemServico.New();
  n.Servico.Deducao.New();
  n.CondicaoPagamento.Parcelas.New();
  n.Quartos.New();
  n.email.New();
  n.Despesa.New();
  n.Genericos.New();
  n.Clear();
  EXPECT_EQ(n.Prestador.RazaoSocial, "OFICINA");
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("150"));
  EXPECT_EQ(n.Numero, "");
  EXPECT_EQ(n.CodigoVerificacao, "");
  EXPECT_EQ(n.NaturezaOperacao, no1);
  EXPECT_EQ(n.StatusRps, srNormal);
  EXPECT_EQ(n.OptanteSN, osnNaoOptante);
  // Counts can't be negative, so a sum of zero proves that each of the seven lists filled above is
  // empty.
  EXPECT_EQ(n.Servico.ItemServico.Count() + n.Servico.Deducao.Count() + n.CondicaoPagamento.Parcelas.Count() +
                n.Quartos.Count() + n.email.Count() + n.Despesa.Count() + n.Genericos.Count(),
            0u);
}

struct CasoLink {
  const char* nome;
  std::string modelo;
  std::string esperado;
};

TEST(NFSeRegistro, LinkDaNota) {
  TNFSe n;
  n.Numero = "1234";
  n.CodigoVerificacao = "AB-12 x";
  n.Prestador.IdentificacaoPrestador.CpfCnpj = "11222333000181";
  n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = "9988";
  n.Servico.Valores.ValorLiquidoNfse = D("943.5");
  n.DataEmissao = {{2024, 3, 5}, {10, 0, 0, 0}};
  // The verification code "AB-12 x" keeps its hyphen and gets its blank as %20, or loses both
  // under the alphanumeric marker. The city name is lowered and stripped of accents and blanks. A
  // date marker is replaced at each occurrence, falls back to day/month/year when its mask is
  // empty, and stays as written when its closing percent sign is absent. %ValorServico% takes the
  // net value, 943.5.
  const CasoLink casos[] = {
      {"consulta", "https://p.gov/n?num=%NumeroNFSe%&cod=%CodVerif%&cnpj=%Cnpj%",
       "https://p.gov/n?num=1234&cod=AB-12%20x&cnpj=11222333000181"},
      {"so alfanumerico", "c=%CodVerifSoAlfanum%", "c=AB12x"},
      {"mascara cnpj", "%CnpjComMascara%", "11.222.333/0001-81"},
      {"valor", "v=%ValorServico%", "v=943.5"},
      {"municipio", "%xMunicipio%.gov", "sojosdoscampos.gov"},
      {"data", "%DataEmissao:yyyy-mm-dd%/x/%DataEmissao:yyyy-mm-dd%", "2024-03-05/x/2024-03-05"},
      {"data sem mascara", "d=%DataEmissao:%", "d=05/03/2024"},
      {"data sem fim", "d=%DataEmissao:yyyy", "d=%DataEmissao:yyyy"},
      {"sem marcadores", "https://p.gov/", "https://p.gov/"},
      {"vazio", "", ""},
  };
  for (const auto& c : casos) {
    TLinkNFSeParam p;
    p.ProLinkURL = c.modelo;
    p.xMunicipio = "São José dos Campos";
    EXPECT_EQ(n.LinkNFSe(&p), c.esperado) << c.nome;
  }
  TLinkNFSeParam p;
  p.ProLinkURL = "pro";
  p.HomLinkURL = "hom";
  // The production link is the default, and Ambiente = 1 selects the other one.
  EXPECT_EQ(n.LinkNFSe(&p), "pro");
  p.Ambiente = 1;
  EXPECT_EQ(n.LinkNFSe(&p), "hom");
  EXPECT_EQ(p.NumNFSe, "1234");
  EXPECT_EQ(p.CNPJ, "11222333000181");
  EXPECT_EQ(p.CodVerificacao, "AB-12 x");
  EXPECT_EQ(n.LinkNFSe(nullptr), "");
}

TEST(NFSeRegistro, LinkValorNaoSegueALocalidade) {
  TNFSe n;
  n.Servico.Valores.ValorLiquidoNfse = D("1234.56");
  const char* anterior = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the text the returned pointer
  // refers to.
  const std::string salvo = anterior ? anterior : "C";
  std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
  TLinkNFSeParam p;
  p.ProLinkURL = "%ValorServico%";
  const auto link = n.LinkNFSe(&p);
  // The locale belongs to the whole process, so it is put back before the check, and a failure
  // can't leave it changed for other tests.
  std::setlocale(LC_NUMERIC, salvo.c_str());
  EXPECT_EQ(link, "1234.56");
}

TEST(NFSeRegistro, CpfComMascara) {
  TNFSe n;
  // An 11-digit CPF gets its own mask from the same marker, and punctuation already present is not
  // doubled.
  n.Prestador.IdentificacaoPrestador.CpfCnpj = "123.456.789-09";
  TLinkNFSeParam p;
  p.ProLinkURL = "%CnpjComMascara%";
  EXPECT_EQ(n.LinkNFSe(&p), "123.456.789-09");
}

}  // namespace
}  // namespace nfse
