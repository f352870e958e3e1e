// The CNAB 400 remittances of the layouts that write the titles' NF-e list as invoice
// records (type 4, three invoices to a record) against reference files: titles of none to
// seven invoices, with and without a guarantor and messages, byte for byte as each layout
// wrote them when its records were checked field by field.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;

class NotasFiscais400Referencia : public testing::FixtureBanco {
 protected:
  void titulos() {
    for (int i = 0; i < 6; ++i) {
      TRUDaTitulo& t = titulo(i % 2 == 0 ? "110" : "121", std::to_string(100 + i), 150.25 * (i + 1),
                              Date{2025, 4, 10 + i});
      const int notas = i == 5 ? 7 : i;  // 0 to 4 invoices, then 7
      for (int k = 1; k <= notas; ++k) {
        TRUDaDadosNFe& n = t.CriarNFeNaLista();
        n.NumNFe = std::to_string(1000 * (i + 1) + k);
        n.ValorNFe = rtl::Decimal::fromRaw(123400 * k);
        n.EmissaoNFe = Date{2025, 2, k};
        n.ChaveNFe = k == 3 ? "123" : "4125021122233300018155001000001234" + std::to_string(1000000000 + k);
      }
      if (i % 3 == 1) {
        TRUDaSacadoAvalista& g = t.Sacado().SacadoAvalista();
        g.Pessoa = TRUDaPessoa::pJuridica;
        g.CNPJCPF = "11.444.777/0001-61";
        g.NomeAvalista = "Distribuidora São Jorge";
        g.Logradouro = "Av. Brasil";
        g.Numero = "1500";
        g.Bairro = "Jardim América";
        g.Cidade = "Londrina";
        g.UF = "PR";
        g.CEP = "86010-000";
      }
      if (i == 2) t.Mensagem = {"Não receber após o vencimento", "Juros de 1% ao mês", "Multa de 2%"};
    }
  }
  std::string remessaBruta() {
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "referencia.rem";
    std::ostringstream out;
    boleto.GerarRemessaStream(9, out);
    return out.str();
  }
};

TEST_F(NotasFiscais400Referencia, RemessasDosLayouts) {
  const struct {
    TRUDaTipoCobranca tipo;
    const char* arquivo;
  } casos[] = {
      {TRUDaTipoCobranca::cobBancoABCBrasil, "abcbrasil_notas400.rem"},
      {TRUDaTipoCobranca::cobBancoFibra, "fibra_notas400.rem"},
      {TRUDaTipoCobranca::cobBancoIndustrialBrasil, "industrialbrasil_notas400.rem"},
      {TRUDaTipoCobranca::cobBancoPine, "pine_notas400.rem"},
  };
  for (const auto& c : casos) {
    Configurar(c.tipo, AgoraManha());
    TRUDaCedente& ced = boleto.Cedente();
    ced.Operacao = "54321";
    ced.Convenio = "ABC0001";
    ced.Modalidade = "21";
    ced.CodigoTransmissao = "TRANSM0001";
    boleto.ListadeBoletos().Clear();
    titulos();
    testing::conferirReferencia(remessaBruta(), c.arquivo);
  }
}

}  // namespace
}  // namespace boleto
