// The CNAB 400 readers that take and check the assignor on the file's first detail (ABC
// Brasil, C6, Banco Industrial) against a reference file: returns whose first detail
// carries the assignor's code or another, a person's or a company's inscription, a file
// without movement and one whose second line is no detail, read with and without the
// assignor taken from the file; the assignor and the titles read listed, or the reader's
// refusal, as each reader read them when its readers were checked field by field.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using testing::registro;

class CedentePrimeiroDetalhe400Referencia : public testing::FixtureBanco {};

TEST_F(CedentePrimeiroDetalhe400Referencia, CedenteDosLeitores) {
  const TRUDaTipoCobranca tipos[] = {TRUDaTipoCobranca::cobBancoABCBrasil, TRUDaTipoCobranca::cobBancoC6,
                                     TRUDaTipoCobranca::cobBancoIndustrialBrasil};
  const struct {
    const char* nome;
    const char* inscricao;  // columns 2-17 of the details
    const char* codigo;     // columns 18-37
    bool semDetalhe, outroRegistro;
  } casos[] = {
      {"o código do componente", "0211222333000181", "4271234", false, false},
      {"o código com zeros e brancos", "0211222333000181", "  4271234  ", false, false},
      {"pessoa física", "0100011144477735", "4271234", false, false},
      {"outro código", "0211222333000181", "9999999", false, false},
      {"código em branco", "0211222333000181", "", false, false},
      {"sem movimento", "0211222333000181", "4271234", true, false},
      {"segunda linha de outro tipo", "0211222333000181", "9999999", false, true},
  };
  std::string lido;
  for (const auto tipo : tipos) {
    for (const auto& caso : casos) {
      for (const bool leCedente : {false, true}) {
        Configurar(tipo);
        const std::string numero = IntZero(banco().Numero, 3);
        boleto.LeCedenteRetorno = leCedente;
        TStringList linhas = {registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS DO ARQUIVO"},
                                             {77, numero}, {95, "120325"}, {125, "130325"}})};
        if (caso.outroRegistro) linhas.push_back(registro(400, {{1, "4"}, {18, caso.codigo}}));
        if (!caso.semDetalhe)
          for (int n = 0; n < 2; ++n)
            linhas.push_back(registro(400, {{1, std::string("1") + caso.inscricao}, {18, caso.codigo},
                                            {38, "PARC-" + std::to_string(n)}, {63, IntZero(123 + n, 11)},
                                            {108, "1" "06" "120325"}, {395, IntZero(n + 2, 6)}}));
        linhas.push_back(registro(400, {{1, "9"}}));
        lido += std::string(EnumName(tipo)) + ", " + caso.nome + (leCedente ? ", cedente do arquivo" : "") + ":";
        try {
          lerRetorno(linhas, false);
          const TRUDaCedente& c = boleto.Cedente();
          lido += " [" + c.Nome + "] [" + c.CNPJCPF() + "] [" + c.CodigoCedente + "] " +
                  std::string(EnumName(c.TipoInscricao)) + " " + FormatDate(boleto.DataArquivo, "dd/mm/yyyy") +
                  ", títulos " + std::to_string(boleto.ListadeBoletos().Count());
          for (int i = 0; i < boleto.ListadeBoletos().Count(); ++i)
            lido += " [" + boleto.ListadeBoletos()[i].SeuNumero + "]";
          lido += "\n";
        } catch (const std::exception& e) {
          lido += std::string(" recusado: ") + e.what() + "\n";
        }
      }
    }
  }
  testing::conferirReferencia(lido, "cedenteprimeirodetalhe400_retorno.txt");
}

}  // namespace
}  // namespace boleto
