// A return without movement (the bank's header and trailer only) gives an empty list in
// every layout that reads returns: no reader takes the assignor from the trailer.
#include "fixture_banco.h"

namespace boleto {
namespace {

class RetornoSemMovimento : public testing::FixtureBanco {};

TEST_F(RetornoSemMovimento, ListaVaziaEmTodoLayout) {
  using T = TRUDaTipoCobranca;
  // Layouts whose remittance header is not the header of their returns (another bank
  // number, or no "01REMESSA" record to turn into "02RETORNO"): their readers are covered
  // by their own tests.
  const std::set<std::pair<T, TRUDaLayoutRemessa>> outroCabecalho = {
      {T::cobBRB, TRUDaLayoutRemessa::c400},        {T::cobBicBanco, TRUDaLayoutRemessa::c400},
      {T::cobBancoob, TRUDaLayoutRemessa::c400},    {T::cobBancoCresol, TRUDaLayoutRemessa::c240},
      {T::cobBancoAthenaBradesco, TRUDaLayoutRemessa::c400}};
  // The readers that check the assignor against the file's first detail, also when it is
  // not read from the file.
  const std::set<std::pair<T, TRUDaLayoutRemessa>> conferemODetalhe = {
      {T::cobBancoDoNordeste, TRUDaLayoutRemessa::c400}, {T::cobBancoABCBrasil, TRUDaLayoutRemessa::c400},
      {T::cobBancoC6, TRUDaLayoutRemessa::c400}, {T::cobBancoIndustrialBrasil, TRUDaLayoutRemessa::c400},
      {T::cobBancoPine, TRUDaLayoutRemessa::c400},
      {T::cobBancoSofisaSantander, TRUDaLayoutRemessa::c400}};
  int lidos = 0;
  for (const auto tipo : tiposDeCobranca()) {
    for (const auto layout : {TRUDaLayoutRemessa::c400, TRUDaLayoutRemessa::c240}) {
      if (outroCabecalho.count({tipo, layout})) continue;
      for (const bool leCedente : {true, false}) {
        if (!leCedente && !conferemODetalhe.count({tipo, layout})) continue;
        Configurar(tipo);
        boleto.Cedente().Nome = "Auto Pecas Silva Ltda";  // a return is read as Windows-1252
        boleto.Cedente().Convenio = "1234567";
        boleto.Cedente().Modalidade = "01";
        boleto.ListadeBoletos().Clear();
        const TStringList linhas = retornoSemMovimento(layout);
        if (linhas.empty()) continue;
        const std::string caso = std::string(EnumName(tipo)) +
                                 (layout == TRUDaLayoutRemessa::c240 ? " 240" : " 400") +
                                 (leCedente ? ", cedente do arquivo" : "");
        boleto.LeCedenteRetorno = leCedente;
        boleto.CriarTituloNaLista();  // what a reading leaves must be the file's titles only
        try {
          lerRetorno(linhas, false);
          EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << caso;
          ++lidos;
        } catch (const std::exception& e) {
          ADD_FAILURE() << caso << ": " << e.what() << "\n" << linhas.front();
        }
        boleto.LeCedenteRetorno = false;
      }
    }
  }
  EXPECT_GT(lidos, 60);  // every layout's rows ran, not only the first few
}

}  // namespace
}  // namespace boleto
