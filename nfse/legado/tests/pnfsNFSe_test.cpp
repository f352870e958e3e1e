/*
 * Pins down the starting state and the list behaviour of the TNFSe record. One test compares a
 * default-constructed record with a table of expected values, another looks at an item fresh from
 * a list, and the last moves two filled lists into a record. The tests share no state, and two
 * compile-time checks on the list types come before any of them runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {
namespace {

TEST(NFSeLegado, DefaultsOfANewRecord) {
  const TNFSe n;
  struct Caso {
    const char* caminho;
    int valor, esperado;
  };
  // Enumerators of many types convert to int, so one table holds them all; caminho names the field
  // when a row fails.
  const Caso casos[] = {
      {"NaturezaOperacao", n.NaturezaOperacao, no1},
      {"OptanteSimplesNacional", n.OptanteSimplesNacional, snNao},
      {"OptanteMEISimei", n.OptanteMEISimei, snNao},
      {"IncentivadorCultural", n.IncentivadorCultural, snNao},
      {"Cancelada", n.Cancelada, snNao},
      {"EmpreitadaGlobal", n.EmpreitadaGlobal, EgOutros},
      {"RegimeEspecialTributacao", n.RegimeEspecialTributacao, retNenhum},
      {"Status", n.Status, srNormal},
      {"TipoEmissao", n.TipoEmissao, teNormalNFSe},
      {"Canhoto", n.Canhoto, tcNenhum},
      {"LogradouLocalPrestacaoServico", n.LogradouLocalPrestacaoServico, llpTomador},
      {"IdentificacaoRps.Tipo", n.IdentificacaoRps.Tipo, trRPS},
      {"RpsSubstituido.Tipo", n.RpsSubstituido.Tipo, trRPS},
      {"Servico.Valores.IssRetido", n.Servico.Valores.IssRetido, stNormal},
      // The first value of each enumeration, which the writers act on.
      {"Producao", n.Producao, snSim},
      {"DeducaoMateriais", n.DeducaoMateriais, snSim},
      {"TipoTributacaoRPS", n.TipoTributacaoRPS, ttTribnoMun},
      {"RegRec", n.RegRec, regNenhum},
      {"FrmRec", n.FrmRec, frmNenhum},
      {"Servico.ExigibilidadeISS", n.Servico.ExigibilidadeISS, exiExigivel},
      {"Servico.ResponsavelRetencao", n.Servico.ResponsavelRetencao, ptTomador},
      {"Servico.Operacao", n.Servico.Operacao, toSemDeducao},
      {"Servico.Tributacao", n.Servico.Tributacao, ttIsentaISS},
      {"CondicaoPagamento.Condicao", n.CondicaoPagamento.Condicao, cpAVista},
      {"Tomador.AtualizaTomador", n.Tomador.AtualizaTomador, snSim},
      {"Tomador.TomadorExterior", n.Tomador.TomadorExterior, snSim},
      {"IntermediarioServico.IssRetido", n.IntermediarioServico.IssRetido, stRetencao},
  };
  for (const auto& c : casos) EXPECT_EQ(c.valor, c.esperado) << c.caminho;
  EXPECT_EQ(n.ModeloNFSe, "55");
  EXPECT_TRUE(n.DataEmissao.isNull());
  EXPECT_TRUE(n.Numero.empty());
  EXPECT_TRUE(n.ValorCredito.isZero());
  // Counts are unsigned, so a sum of 0 means that each list is empty.
  EXPECT_EQ(n.Servico.ItemServico.Count() + n.Servico.Deducao.Count() + n.CondicaoPagamento.Parcelas.Count() +
                n.email.Count() + n.Despesa.Count() + n.AssinaComChaveParams.Count() + n.Quartos.Count(),
            0u);
}

TEST(NFSeLegado, ANewServiceItemIsCountedInUnits) {
  TNFSe n;
  auto& item = n.Servico.ItemServico.New();
  EXPECT_EQ(item.Unidade, "UN");
  EXPECT_EQ(item.TipoUnidade, tuHora);
  // Comparing addresses shows that New returns the stored item, not a copy, so filling the
  // reference fills the list.
  EXPECT_EQ(&n.Servico.ItemServico[0], &item);
}

// Rooms grow by New only.
template <class L>
concept TemAdd = requires(L l) { l.Add(); };
// Gaining Add() in the first type, or losing it in the second, stops the build.
static_assert(!TemAdd<TQuartoCollection>);
static_assert(TemAdd<TItemServicoCollection>);

TEST(NFSeLegado, AListGivenToTheRecordHandsOverTheSameItems) {
  TNFSe n;
  // The record starts with one item in each list, so the move must replace: appending would give
  // counts of 3 and 2 instead of 2 and 1.
  n.Servico.ItemServico.New().Descricao = "anterior";
  n.Servico.Deducao.New().NumeroNFReferencia = "anterior";

  TItemServicoCollection itens;
  auto* primeiro = &itens.New();
  primeiro->Descricao = "consulta";
  auto* segundo = &itens.New();
  segundo->Descricao = "visita";
  TDeducaoCollection deducoes;
  auto* deducao = &deducoes.New();
  deducao->NumeroNFReferencia = "123";

  // The pointers taken before the move are compared afterwards, so items must keep their addresses
  // when their list changes owner.
  n.Servico.ItemServico = std::move(itens);
  n.Servico.Deducao = std::move(deducoes);

  ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(&n.Servico.ItemServico[0], primeiro);
  EXPECT_EQ(&n.Servico.ItemServico[1], segundo);
  EXPECT_EQ(n.Servico.ItemServico[1].Descricao, "visita");
  ASSERT_EQ(n.Servico.Deducao.Count(), 1u);
  EXPECT_EQ(&n.Servico.Deducao[0], deducao);
  EXPECT_EQ(n.Servico.Deducao[0].NumeroNFReferencia, "123");
}

}  // namespace
}  // namespace nfse::legado
