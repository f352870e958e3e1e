// Cresol's reason texts by occurrence type and text code.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoCresolSCRS.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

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

// The reason list of the CNAB 240 layout, code 0 being the accepted entry.
const Motivo kRejeicoes[] = {
    {"00", "00-Ocorrência aceita, entrada confirmada"},
    {"01", "01-Código do Banco Inválido"},
    {"02", "02-Código do Registro Detalhe Inválido"},
    {"03", "03-Código do Segmento Inválido"},
    {"04", "04-Código de Movimento Não Permitido para Carteira"},
    {"05", "05-Código de Movimento Inválido"},
    {"06", "06-Tipo/Número de Inscrição do Cedente Inválidos"},
    {"07", "07-Agência/Conta/DV Inválido"},
    {"08", "08-Nosso Número Inválido"},
    {"09", "09-Nosso Número Duplicado"},
    {"10", "10-Carteira Inválida"},
    {"11", "11-Forma de Cadastramento do Título Inválido"},
    {"12", "12-Tipo de Documento Inválido"},
    {"13", "13-Identificação da Emissão do Bloqueto Inválida"},
    {"14", "14-Identificação da Distribuição do Bloqueto Inválida"},
    {"15", "15-Características da Cobrança Incompatíveis"},
    {"16", "16-Data de Vencimento Inválida"},
    {"17", "17-Data de Vencimento Anterior a Data de Emissão"},
    {"18", "18-Vencimento Fora do Prazo de Operação"},
    {"19", "19-Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {"20", "20-Valor do Título Inválido"},
    {"21", "21-Espécie do Título Inválida"},
    {"22", "22-Espécie do Título Não Permitida para a Carteira"},
    {"23", "23-Aceite Inválido"},
    {"24", "24-Data da Emissão Inválida"},
    {"25", "25-Data da Emissão Posterior a Data de Entrada"},
    {"26", "26-Código de Juros de Mora Inválido"},
    {"27", "27-Valor/Taxa de Juros de Mora Inválido"},
    {"28", "28-Código do Desconto Inválido"},
    {"29", "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"30", "30-Desconto a Conceder Não Confere"},
    {"31", "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {"32", "32-Valor do IOF Inválido"},
    {"33", "33-Valor do Abatimento Inválido"},
    {"34", "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"35", "35-Valor a Conceder Não Confere"},
    {"36", "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {"37", "37-Código para Protesto Inválido"},
    {"38", "38-Prazo para Protesto Inválido"},
    {"39", "39-Pedido de Protesto Não Permitido para o Título"},
    {"40", "40-Título com Ordem de Protesto Emitida"},
    {"41", "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {"42", "42-Código para Baixa/Devolução Inválido"},
    {"43", "43-Prazo para Baixa/Devolução Inválido"},
    {"44", "44-Código da Moeda Inválido"},
    {"45", "45-Nome do Sacado Não Informado"},
    {"46", "46-Tipo/Número de Inscrição do Sacado Inválidos"},
    {"47", "47-Endereço do Sacado Não Informado"},
    {"48", "48-CEP Inválido"},
    {"49", "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {"50", "50-CEP Referente a um Banco Correspondente"},
    {"51", "51-CEP imcompatível com a Unidade da Federação"},
    {"52", "52-Registro de Título já liquidado Cart. 17"},
    {"53", "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {"54", "54-Sacador/Avalista Não Informado"},
    {"55", "55-Nosso número no Banco Correspondente Não Informado"},
    {"56", "56-Código do Banco Correspondente Não Informado"},
    {"57", "57-Código da Multa Inválido"},
    {"58", "58-Data da Multa Inválida"},
    {"59", "59-Valor/Percentual da Multa Inválido"},
    {"60", "60-Movimento para Título Não Cadastrado"},
    {"61", "61-Alteração da Agência Cobradora/DV Inválida"},
    {"62", "62-Tipo de Impressão Inválido"},
    {"63", "63-Entrada para Título já Cadastrado"},
    {"64", "64-Número da Linha Inválido"},
    {"65", "65-Código do Banco para Débito Inválido"},
    {"66", "66-Agência/Conta/DV para Débito Inválido"},
    {"67", "67-Dados para Débito incompatível com a Identificação da Emissão do Bloqueto"},
    {"68", "68-Débito Automático Agendado"},
    {"69", "69-Débito Não Agendado - Erro nos Dados da Remessa"},
    {"70", "70-Débito Não Agendado - Sacado Não Consta do Cadastro de Autorizante"},
    {"71", "71-Débito Não Agendado - Cedente Não Autorizado pelo Sacado"},
    {"72", "72-Débito Não Agendado - Cedente Não Participa da Modalidade Débito Automático"},
    {"73", "73-Débito Não Agendado - Código de Moeda Diferente de Reao (R$)"},
    {"74", "74-Débito Não Agendado - Data Vencimento Inválida"},
    {"75", "75-Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {"76", "76-Débito Não Agendado, Tipo/Num. Inscrição do Debitado, Inválido"},
    {"77", "77-Transferência para Desconto Não Permitida para a Cateira do Título"},
    {"78", "78-Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {"79", "79-Data Juros de Mora Inválido"},
    {"80", "80-Data do Desconto Inválida"},
    {"81", "81-Tentativas de Débito Esgotadas - Baixado"},
    {"82", "82-Tentativas de Débito Esgotadas - Pendente"},
    {"83", "83-Limite Excedido"},
    {"84", "84-Número Autorização Inexistente"},
    {"85", "85-Título com Pagamento Vinculado"},
    {"86", "86-Seu Número Inválido"},
    {"87", "87-e-mail/SMS enviado"},
    {"88", "88-e-mail Lido"},
    {"89", "89-e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto"},
    {"90", "90-e-mail devolvido - caixa postal cheia"},
    {"91", "91-e-mail/número do celular do sacado não informado"},
    {"92", "92-Sacado optante por Bloqueto Eletrônico - e-mail não enviado"},
    {"93", "93-Código para emissão de bloqueto não permite envio de e-mail"},
    {"94", "94-Código da Carteira inválido para envio e-mail"},
    {"95", "95-Contrato não permite o envio de e-mail"},
    {"96", "96-Número de contrato inválido"},
    {"97", "97-Rejeição da alteração do prazo limite de recebimento"},
    {"98", "98-Rejeição de dispensa de prazo limite de recebimento"},
    {"99", "99-Rejeição da alteração do número do título dado pelo cedente"},
};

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

const Motivo kCartorio[] = {
    {"G2", "G2-Título aceito: sem a assinatura do sacado"},
    {"G3", "G3-Título aceito: rasurado ou rasgado"},
    {"G4", "G4-Título aceito: falta título(agência cedente deverá enviá-lo)"},
    {"G6", "G6-Título aceito: sem endosso ou cedente irregular"},
    {"G7", "G7-Título aceito: valor por extenso diferente do valor numérico"},
};

const Motivo kExclusaoNegativacao[] = {
    {"N1", "N1-Decurso de Prazo"},
    {"N2", "N2-Determinação Judicial"},
    {"N3", "N3-Solicitação de Empresa Conveniada"},
    {"N4", "N4-Devolução de Comunicado pelos Correios"},
    {"N5", "N5-Diversos"},
};

template <std::size_t N>
const char* porLetra(const Motivo (&lista)[N], const std::string& codigo) {
  for (const auto& m : lista)
    if (codigo == m.codigo) return m.texto;
  return nullptr;
}

// A code of a numbered list by its value: "7", "07" and " 7" are the same code.
template <std::size_t N>
const char* porNumero(const Motivo (&lista)[N], const std::string& codigo) {
  const std::int64_t n = IsInteger(Trim(codigo)) ? StrToInt(Trim(codigo)) : -1;
  if (n < 0) return nullptr;
  for (const auto& m : lista)
    if (StrToInt(m.codigo) == n) return m.texto;
  return nullptr;
}

// The texts the shared reference list gives for `codigos` of `tipo`.
std::string referencia(TO tipo, const std::string& codigo, std::initializer_list<int> codigos, bool& achou) {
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

std::string TRUDaBancoCresolSCRS::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  const std::string dois = Copy(PadLeft(motivo, 2, '0'), 1, 2);
  const std::string outros = dois + " - Outros Motivos";
  const std::string naoIdentificado = dois + " - Motivos não identificados";
  const char* texto = nullptr;
  bool achou = false;
  std::string ref;
  switch (v) {
    case TO::toRetornoAbatimentoCancelado:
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
      texto = porLetra(kLetrasRejeicao, motivo);
      if (texto == nullptr) texto = porNumero(kRejeicoes, motivo);
      break;
    case TO::toRetornoBaixadoInstAgencia:
      ref = referencia(v, motivo, {0, 14, 15, 16, 20}, achou);
      return achou ? ref : outros;
    case TO::toRetornoBaixadoViaArquivo:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
      texto = porNumero(kLiquidacao, motivo);
      break;
    case TO::toRetornoBaixaRejeitada:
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
      return motivo == "S1" ? "S1 – Rejeitado pela empresa de negativação parceira." : naoIdentificado;
    case TO::toRetornoExcusaoNegativacaoOutrosMotivos:
      texto = porLetra(kExclusaoNegativacao, motivo);
      break;
    case TO::toRetornoOcorrenciaInfOutrosMotivos:
      texto = motivo == "N4" ? kExclusaoNegativacao[3].texto : motivo == "N5" ? kExclusaoNegativacao[4].texto : nullptr;
      break;
    default:
      return naoIdentificado;
  }
  return texto != nullptr ? texto : outros;
}

}  // namespace boleto
