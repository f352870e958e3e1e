// The records of a remittance without titles (the layout's own writers; the component
// itself refuses an empty list) are valid headers and trailers in every layout of Safra,
// UNICRED (and its two derived layouts), CrediSIS and Banese.
#include "fixture_banco.h"

namespace boleto {
namespace {

class RemessaVazia : public testing::FixtureBanco {
 protected:
  TStringList registros(TRUDaLayoutRemessa layout) {
    boleto.LayoutRemessa = layout;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "vazia.rem";
    std::string nome;
    TStringList linhas;
    for (const auto& item : banco().GerarRegistrosRemessa(3, nome))
      for (const auto& l : SplitLines(item)) linhas.push_back(l);
    return linhas;
  }
};

TEST_F(RemessaVazia, SoCabecalhosETrailers) {
  struct {
    TRUDaTipoCobranca tipo;
    TRUDaLayoutRemessa layout;
    std::size_t linhas;  // 0: the layout refuses this kind of remittance
  } casos[] = {
      {TRUDaTipoCobranca::cobBancoSafra, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobBancoSafra, TRUDaLayoutRemessa::c240, 4},
      {TRUDaTipoCobranca::cobSafraBradesco, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobSafraBradesco, TRUDaLayoutRemessa::c240, 0},
      {TRUDaTipoCobranca::cobUnicredRS, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobUnicredRS, TRUDaLayoutRemessa::c240, 4},
      {TRUDaTipoCobranca::cobUnicredES, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobUnicredES, TRUDaLayoutRemessa::c240, 4},
      {TRUDaTipoCobranca::cobUnicredSC, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobUnicredSC, TRUDaLayoutRemessa::c240, 4},
      {TRUDaTipoCobranca::cobCrediSIS, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobCrediSIS, TRUDaLayoutRemessa::c240, 4},
      {TRUDaTipoCobranca::cobBanese, TRUDaLayoutRemessa::c400, 2},
      {TRUDaTipoCobranca::cobBanese, TRUDaLayoutRemessa::c240, 4},
  };
  for (const auto& c : casos) {
    Configurar(c.tipo);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.ListadeBoletos().Clear();
    const std::string nome = std::string(EnumName(c.tipo)) + (c.layout == TRUDaLayoutRemessa::c240 ? " 240" : " 400");
    if (c.linhas == 0) {
      EXPECT_THROW(registros(c.layout), ERUDaBoletoException) << nome;
      continue;
    }
    const TStringList l = registros(c.layout);
    ASSERT_EQ(l.size(), c.linhas) << nome;
    const std::size_t largura = c.layout == TRUDaLayoutRemessa::c240 ? 240 : 400;
    for (const auto& r : l) EXPECT_EQ(Len(r), largura) << nome;
    if (c.layout == TRUDaLayoutRemessa::c400) {
      EXPECT_EQ(testing::col(l[1], 1, 1), "9") << nome;
      EXPECT_EQ(testing::col(l[1], 395, 6), "000002") << nome;
    } else {
      // Batch trailer: its two records; file trailer: the four of the file.
      EXPECT_EQ(testing::col(l[2], 8, 1) + testing::col(l[2], 18, 6), "5000002") << nome;
      EXPECT_EQ(testing::col(l[3], 8, 1) + testing::col(l[3], 24, 6), "9000004") << nome;
    }
  }
}

}  // namespace
}  // namespace boleto
