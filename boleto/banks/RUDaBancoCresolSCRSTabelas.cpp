// Cresol's reason texts by occurrence type and text code.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoCresolSCRS.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Both members point to string literals, so a text returned by a search stays valid even when the
// table itself was a temporary.
struct Motivo {
  const char* codigo;
  const char* texto;
};

// Letter codes of a refused or confirmed entry and of refused instructions.
const Motivo kLetrasRejeicao[] = {
    {"A1", "A1-Rejeição da alteração do número controle do participante"},
    {"A2", "A2-Rejeição da alteração dos dados do sacado"},
    {"A3", "A3-Rejeição da alteração dos dados do sacador/avalista"},
    {"A4", "A4-Sacado DDA"},
    {"A5", "A5-Registro Rejeitado - Título já Liquidado"},
    {"A6", "A6-Código do Convenente Inválido ou Encerrado"},
    {"A7", "A7-Título se já encontra na situação Pretendida"},
    {"A8", "A8-Valor do Abatimento inválido para cancelamento"},
    {"A9", "A9-Não autoriza pagamento parcial"},
    {"B1", "B1-Autoriza recebimento parcial"},
};


// Shared by settlements and by write-offs requested by file. The numbering jumps from 15 to 30, so
// a code such as "20" finds nothing and gets the "Outros Motivos" text.
const Motivo kLiquidacao[] = {
    {"00", "00-Ocorrência aceita, liquidação normal"},
    {"01", "01-Por Saldo"},
    {"02", "02-Por Conta"},
    {"03", "03-Liquidação no Guichê de Caixa em Dinheiro"},
    {"04", "04-Compensação Eletrônica"},
    {"05", "05-Compensação Convencional"},
    {"06", "06-Por Meio Eletrônico"},
    {"07", "07-Após Feriado Local"},
    {"08", "08-Em Cartório"},
    {"09", "09-Comandada Banco"},
    {"10", "10-Comandada Cliente Arquivo"},
    {"11", "11-Comandada Cliente On-line"},
    {"12", "12-Decurso Prazo - Cliente"},
    {"13", "13-Decurso Prazo - Banco"},
    {"14", "14-Protestado"},
    {"15", "15-Título Excluído"},
    {"30", "30-Liquidação no Guichê de Caixa em Cheque"},
    {"31", "31-Liquidação em banco correspondente"},
    {"32", "32-Liquidação Terminal de Auto-Atendimento"},
    {"33", "33-Liquidação na Internet (Home banking)"},
    {"34", "34-Liqudado Office Banking"},
    {"35", "35-Liquidado Correspondente em Dinheiro"},
    {"36", "36-Liquidado Correspondente em Cheque"},
    {"37", "37-Liquidado por meio de Central de Atendimento (Telefone)"},
};

// There is no entry for zero, so "00" on a fee occurrence ends as "00 - Outros Motivos".
const Motivo kTarifas[] = {
    {"01", "01-Tarifa de Extrato de Posição"},
    {"02", "02-Tarifa de Manutenção de Título Vencido"},
    {"03", "03-Tarifa de Sustação"},
    {"04", "04-Tarifa de Protesto"},
    {"05", "05-Tarifa de Outras Instruções"},
    {"06", "06-Tarifa de Outras Ocorrências"},
    {"07", "07-Tarifa de Envio de Duplicata ao Sacado"},
    {"08", "08-Custas de Protesto"},
    {"09", "09-Custas de Sustação de Protesto"},
    {"10", "10-Custas de Cartório Distribuidor"},
    {"11", "11-Custas de Edital"},
    {"12", "12-Tarifa Sobre Devolução de Título Vencido"},
    {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {"14", "14-Tarifa Sobre Reapresentação Automática"},
    {"15", "15-Tarifa Sobre Rateio de Crédito"},
    {"16", "16-Tarifa Sobre Informações Via Fax"},
    {"17", "17-Tarifa Sobre Prorrogação de Vencimento"},
    {"18", "18-Tarifa Sobre Alteração de Abatimento/Desconto"},
    {"19", "19-Tarifa Sobre Arquivo mensal (Em Ser)"},
    {"20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
};

// Matched as text. G1 and G5 have no entry and fall to the "Outros Motivos" text.
const Motivo kCartorio[] = {
    {"G2", "G2-Título aceito: sem a assinatura do sacado"},
    {"G3", "G3-Título aceito: rasurado ou rasgado"},
    {"G4", "G4-Título aceito: falta título(agência cedente deverá enviá-lo)"},
    {"G6", "G6-Título aceito: sem endosso ou cedente irregular"},
    {"G7", "G7-Título aceito: valor por extenso diferente do valor numérico"},
};

// The order matters: the entries for N4 and N5 are also picked by their indexes 3 and 4 further
// down, so an entry inserted before them would change those texts.
const Motivo kExclusaoNegativacao[] = {
    {"N1", "N1-Decurso de Prazo"},
    {"N2", "N2-Determinação Judicial"},
    {"N3", "N3-Solicitação de Empresa Conveniada"},
    {"N4", "N4-Devolução de Comunicado pelos Correios"},
    {"N5", "N5-Diversos"},
};

// Compares the whole code exactly, with no trimming and no change of case: "A4" is found, "a4" and
// " A4" are not. Null tells the caller that nothing matched.
template <std::size_t N>
const char* porLetra(const Motivo (&lista)[N], const std::string& codigo) {
  for (const auto& m : lista)
    if (codigo == m.codigo) return m.texto;
  return nullptr;
}

// A code of a numbered list by its value: "7", "07" and " 7" are the same code.
template <std::size_t N>
const char* porNumero(const Motivo (&lista)[N], const std::string& codigo) {
  // Text that is not an integer becomes -1 and leaves at the next line, as does a negative number.
  // The codes of a list passed here must all be numeric, since each one is converted during the
  // search.
  const std::int64_t n = IsInteger(Trim(codigo)) ? StrToInt(Trim(codigo)) : -1;
  if (n < 0) return nullptr;
  for (const auto& m : lista)
    if (StrToInt(m.codigo) == n) return m.texto;
  return nullptr;
}

// The texts the shared reference list gives for `codigos` of `tipo`.
std::string referencia(TO tipo, const std::string& codigo, std::initializer_list<int> codigos, bool& achou) {
  // The code must be in `codigos` before the shared list is asked, so each occurrence accepts only
  // its own numbers. A code that is not numeric becomes -1, which none of the lists used here
  // contains. `achou` tells a missing code from one whose text happens to be empty.
  const std::int64_t n = IsInteger(Trim(codigo)) ? StrToInt(Trim(codigo)) : -1;
  for (int c : codigos)
    if (c == n) {
      achou = true;
      return MotivoRejeicao400(tipo, c);
    }
  achou = false;
  return {};
}

}  // namespace

// Cases that end in break leave a text or null in `texto`, and null becomes the "Outros Motivos"
// text at the end. Cases that return on the spot choose their own fallback. An occurrence type
// without a case answers "Motivos não identificados" whatever the code.
std::string TRUDaBancoCresolSCRS::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  // Used only in the fallback texts; the searches receive the code as it came. "7" is shown as
  // "07", and a longer code is cut to its first two characters.
  const std::string dois = Copy(PadLeft(motivo, 2, '0'), 1, 2);
  const std::string outros = dois + " - Outros Motivos";
  const std::string naoIdentificado = dois + " - Motivos não identificados";
  const char* texto = nullptr;
  bool achou = false;
  std::string ref;
  switch (v) {
    case TO::toRetornoAbatimentoCancelado:
      // The one-entry table lives only during the call, but the pointer that comes back is to the
      // literal and remains valid.
      texto = porNumero<1>({{"00", "00-Ocorrência aceita, abatimento cancelado"}}, motivo);
      break;
    case TO::toRetornoAbatimentoConcedido:
      texto = porNumero<1>({{"00", "00-Ocorrência aceita, abatimento concedido"}}, motivo);
      break;
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoAlteracaoOutrosDadosRejeitada:
    case TO::toRetornoComandoRecusado:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoRegistroRecusado:
      // Letters are tried first because they cannot be read as numbers. Then zero gets its own
      // confirmation text, and other values go to the FEBRABAN list: "A4" is answered by the table
      // above, "00" here, and "08" by that list.
      texto = porLetra(kLetrasRejeicao, motivo);
      if (texto == nullptr) {
        const std::int64_t n = IsInteger(Trim(motivo)) ? StrToInt(Trim(motivo)) : -1;
        texto = n == 0 ? "00-Ocorrência aceita, entrada confirmada" : MotivoFebraban240(static_cast<int>(n));
      }
      break;
    case TO::toRetornoBaixadoInstAgencia:
      // Only the listed numbers are accepted: "14" takes its text from the shared list, while "13"
      // returns "13 - Outros Motivos".
      ref = referencia(v, motivo, {0, 14, 15, 16, 20}, achou);
      return achou ? ref : outros;
    case TO::toRetornoBaixadoViaArquivo:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
      texto = porNumero(kLiquidacao, motivo);
      break;
    case TO::toRetornoBaixaRejeitada:
      // Zero is answered before the search because it is not among the accepted numbers below;
      // without this line "00" would be reported as another reason.
      if (IsInteger(Trim(motivo)) && StrToInt(Trim(motivo)) == 0) return "00-Ocorrência aceita, baixa rejeitada";
      ref = referencia(v, motivo, {4, 7, 8, 10, 15, 40, 42, 60, 77, 85}, achou);
      return achou ? ref : outros;
    case TO::toRetornoDebitoTarifas:
      texto = porNumero(kTarifas, motivo);
      break;
    case TO::toRetornoDesagendamentoDebitoAutomatico:
      ref = referencia(v, motivo, {81, 82, 83, 84}, achou);
      return achou ? ref : outros;
    case TO::toRetornoEntradaEmCartorio:
      texto = porLetra(kCartorio, motivo);
      break;
    case TO::toRetornoEntradaRejeitaCEPIrregular:
      texto = porNumero<1>({{"48", "48-CEP irregular"}}, motivo);
      break;
    case TO::toRetornoLiquidadoEmCartorio:
      texto = porNumero<1>({{"00", "00-Ocorrência aceita, liquidação em cartório"}}, motivo);
      break;
    case TO::toRetornoOcorrenciasDoSacado:
      // M2 is tested first because it is not a number and the numeric search would miss it.
      if (motivo == "M2") return "M2-Não reconhecimento da dívida pelo sacado";
      ref = referencia(v, motivo, {78, 116}, achou);
      return achou ? ref : outros;
    case TO::toRetornoRecebimentoInstrucaoProtestar:
      texto = porLetra<2>({{"A", "A-Aceito"}, {"D", "D-Desprezado"}}, motivo);
      break;
    case TO::toRetornoRecebimentoInstrucaoSustarProtesto:
      texto = porNumero<1>({{"00", "00-Ocorrência aceita, sustação de protesto"}}, motivo);
      break;
    case TO::toRetornoVencimentoAlterado:
      texto = porNumero<1>({{"00", "00-Ocorrência aceita, vencimento alterado"}}, motivo);
      break;
    case TO::toRetornoEntradaNegativacaoRejeitada:
    case TO::toRetornoExclusaoNegativacaoRejeitada:
      // One code is known for both refusals. The fallback is the unidentified text, not the
      // "Outros Motivos" one that most cases use.
      return motivo == "S1" ? "S1 – Rejeitado pela empresa de negativação parceira." : naoIdentificado;
    case TO::toRetornoExcusaoNegativacaoOutrosMotivos:
      texto = porLetra(kExclusaoNegativacao, motivo);
      break;
    case TO::toRetornoOcorrenciaInfOutrosMotivos:
      // Of the exclusion list, only N4 and N5 apply to this occurrence. N1 to N3 give null and so
      // the "Outros Motivos" text.
      texto = motivo == "N4" ? kExclusaoNegativacao[3].texto : motivo == "N5" ? kExclusaoNegativacao[4].texto : nullptr;
      break;
    default:
      return naoIdentificado;
  }
  // The single exit for the cases that searched a table: null means the code was not there.
  return texto != nullptr ? texto : outros;
}

}  // namespace boleto
