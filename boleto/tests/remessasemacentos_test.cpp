// A remittance written without accents: the records a layout writes in capitals hold the
// accented letters as capital base letters, in every layout.
#include <cctype>

#include "fixture_banco.h"

namespace boleto {
namespace {

class RemessaSemAcentos : public testing::FixtureBanco {};

// The payer's street as it stands in a record, found whatever its case: empty when the
// record does not hold it.
std::string rua(const std::string& registro) {
  std::string minusculas = registro;
  for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t i = minusculas.find("rua sao paulo");
  return i == std::string::npos ? std::string() : registro.substr(i, 13);
}

TEST_F(RemessaSemAcentos, MaiusculasSemAcentosEmTodoLayout) {
  int comRua = 0;
  for (const auto tipo : tiposDeCobranca()) {
    for (const auto layout : {TRUDaLayoutRemessa::c400, TRUDaLayoutRemessa::c240}) {
      Configurar(tipo);
      boleto.Cedente().Convenio = "1234567";
      boleto.Cedente().Modalidade = "01";
      boleto.ListadeBoletos().Clear();
      boleto.RemoveAcentosArqRemessa = true;
      TStringList linhas;
      try {
        TRUDaTitulo& t = titulo("1", "1");
        t.Sacado().Logradouro = "Rua São paulo";
        t.Sacado().Numero = "5";
        linhas = remessa(layout);
      } catch (const ERUDaBoletoException&) {
        continue;  // a layout this assignor's data does not write
      }
      const std::string caso = std::string(EnumName(tipo)) + (layout == TRUDaLayoutRemessa::c240 ? " 240" : " 400");
      for (const auto& l : linhas) {
        const std::string r = rua(l);
        if (r.empty()) continue;
        ++comRua;
        EXPECT_TRUE(r == "RUA SAO PAULO" || r == "Rua Sao paulo") << caso << ": " << r << "\n" << l;
      }
    }
  }
  EXPECT_GT(comRua, 50);  // the street was found in the layouts, not in a few only
}

}  // namespace
}  // namespace boleto
