// The reasons that the CNAB 400 readers of Bradesco's form (the generic reader Bradesco
// uses, Bradesco for SICOOB, HSBC) take from a detail, against a reference file: one
// return of one detail for each pair of occurrence and reason columns (blank, zero,
// numeric, lettered, repeated, the acceptance of occurrence 19), every code and text
// read listed, or the reader's refusal, as each reader read them when its readers were
// checked field by field; so that sharing the reading changes no value.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using testing::registro;

class MotivosBradesco400Referencia : public testing::FixtureBanco {};

TEST_F(MotivosBradesco400Referencia, MotivosDosLeitores) {
  struct Detalhe {
    const char* ocorrencia;
    const char* motivos;  // positions 319-328
    const char* aceite;   // position 295
  };
  const Detalhe detalhes[] = {
      {"02", "00", ""},         {"02", "P1", ""},        {"02", "0017", ""},     {"03", "0209", ""},
      {"03", "  ", ""},         {"06", "00", ""},        {"06", "15", ""},       {"06", "42AB", ""},
      {"09", "10", ""},         {"10", "14", ""},        {"10", "", ""},         {"15", "00", ""},
      {"17", "15", ""},         {"19", "05", "A"},       {"19", "", "D"},        {"19", "", ""},
      {"24", "48", ""},         {"27", "77", ""},        {"28", "0312991080", ""}, {"29", "78", ""},
      {"30", "0131", ""},       {"32", "94", ""},        {"35", "8384", ""},     {"99", "01", ""},
      {"  ", "00", ""},         {"11", "0000000000", ""}, {"14", "  05  07", ""}, {"12", "7 ", ""},
      {"33", "00", ""},         {"06", "000000000A", ""}, {"13", "0000000013", ""}};
  const struct {
    TRUDaTipoCobranca tipo;
    std::string cabecalho, inicio;  // the header, columns 1-17 of a detail
  } leitores[] = {
      {TRUDaTipoCobranca::cobBradesco,
       registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {47, "AUTO PECAS SILVA LTDA"},
                      {77, "237BRADESCO"}, {95, "120325"}, {109, "00007"}, {380, "130325"}}),
       "102" "11222333000181"},
      {TRUDaTipoCobranca::cobBradescoSICOOB,
       registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "756"}, {95, "120325"},
                      {101, "3064" "3" "1234567" "8"}}),
       "102" "11222333000181"},
      {TRUDaTipoCobranca::cobHSBC,
       registro(400, {{1, "02RETORNO01COBRANCA"}, {28, "0412"}, {38, "12345" "6 "}, {47, "AUTO PECAS"}, {77, "399"},
                      {95, "120325"}, {109, "00003456789" "130325"}, {389, "00042"}}),
       "114" "11222333000181"},
  };
  std::string lido;
  for (const auto& leitor : leitores) {
    Configurar(leitor.tipo);
    lido += std::string(EnumName(leitor.tipo)) + ":\n";
    for (const auto& d : detalhes) {
      const std::string l = registro(
          400, {{1, leitor.inicio}, {21, "0009" "03064" "1234567" "8"}, {63, "0000000000123"}, {76, "000123"},
                {108, "1" + std::string(d.ocorrencia) + "120325"}, {147, "100325" "0000000012345"},
                {254, "0000000012345"}, {295, d.aceite}, {319, d.motivos}, {395, "000002"}});
      lido += "  " + std::string(d.ocorrencia) + " [" + d.motivos + "] [" + d.aceite + "]:";
      try {
        boleto.LeCedenteRetorno = true;
        lerRetorno({leitor.cabecalho, l, registro(400, {{1, "9"}})}, false);
        for (int i = 0; i < boleto.ListadeBoletos().Count(); ++i) {
          const TRUDaTitulo& t = boleto.ListadeBoletos()[i];
          for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
            lido += " [" + t.MotivoRejeicaoComando[k] + "] [" +
                    (k < t.DescricaoMotivoRejeicaoComando.size() ? t.DescricaoMotivoRejeicaoComando[k] : "?") + "]";
          if (t.DescricaoMotivoRejeicaoComando.size() != t.MotivoRejeicaoComando.size()) lido += " descrições a mais";
        }
        lido += "\n";
      } catch (const std::exception& e) {
        lido += std::string(" recusado: ") + e.what() + "\n";
      }
    }
  }
  testing::conferirReferencia(lido, "motivosbradesco400_retorno.txt");
}

}  // namespace
}  // namespace boleto
