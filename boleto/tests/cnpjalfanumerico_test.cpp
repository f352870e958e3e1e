// The assignor's alphanumeric CNPJ keeps its letters in the CNAB 240 headers of every
// bank layout that writes them.
#include <gtest/gtest.h>

#include "boleto/RUDaBoleto.h"

namespace boleto {
namespace {

TEST(CnpjAlfanumerico, CabecalhosCnab240DosBancos) {
  using T = TRUDaTipoCobranca;
  for (T tipo : {T::cobBancoDaAmazonia, T::cobBanestes, T::cobSicred, T::cobBanrisul, T::cobCaixaEconomica,
                 T::cobSantander, T::cobItau, T::cobBradesco, T::cobBancoDoBrasil}) {
    TRUDaBoleto boleto;
    boleto.Relogio = [] { return rtl::DateTime{{2025, 3, 14}, {9, 30, 15}}; };
    boleto.Banco().SetTipoCobranca(tipo);
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas";
    c.SetCNPJCPF("12.ABC.345/01DE-35");
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.CodigoCedente = "1234567";
    c.Convenio = "1234567";
    c.Modalidade = "1";
    const std::string cabecalho = boleto.Banco().BancoClass().GerarRegistroHeader240(1);
    EXPECT_NE(cabecalho.find("12ABC34501DE35"), std::string::npos) << EnumName(tipo) << "\n" << cabecalho;
  }
}

}  // namespace
}  // namespace boleto
