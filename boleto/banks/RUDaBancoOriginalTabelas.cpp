// Banco Original code tables (Banco Industrial do Brasil uses the same): return
// occurrences and the rejection-reason texts.
#include "boleto/banks/RUDaBancoOriginal.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Serves both directions: CodOcorrenciaToTipo goes from number to type, TipoOcorrenciaToDescricao
// from type to text. Several numbers may share one type, as 96, 97 and 98 do; rows that share a
// type carry the same text, so the text found does not depend on which of them the file brought.
const tabela::Ocorrencia kOcorrencias[] = {
    {1, TO::toRetornoEntradaConfirmadaNaCip, "01-Confirma Entrada Título na CIP"},
    {2, TO::toRetornoRegistroConfirmado, "02–Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03–Entrada Rejeitada"},
    {5, TO::toRetornoDadosAlterados, "05-Campo Livre Alterado"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaAutomatica, "09-Baixa Automática"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10-Baixa por ter sido liquidado"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Confirma Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixa Rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução Rejeitadas"},
    {19, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "19-Confirma Recebimento de Ordem de Protesto"},
    {20, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "19-Confirma Recebimento de Ordem de Protesto"},
    {22, TO::toRetornoAlteracaoSeuNumero, "22-Seu número alterado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Título enviado para cartório"},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "24-Confirma recebimento de ordem de não protestar"},
    {40, TO::toRetornoDebitoTarifas, "40-Tarifa de Entrada (debitada na Liquidação)"},
    {43, TO::toRetornoBaixaPorProtesto, "43-Baixado por ter sido protestado"},
    {96, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, "96, 97 e 98-Tarifas - Mês Anterior"},
    {97, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, "96, 97 e 98-Tarifas - Mês Anterior"},
    {98, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, "96, 97 e 98-Tarifas - Mês Anterior"},
    {99, TO::toRetornoDebitoMensalTarifasSustacaoProtestos,
     "99-Tarifa Sobre Instruções de Protesto/Sustação – Mês Anterior"},
};

// One reason row. The code is text and not a number because the same list can mix codes such as 57
// and AA.
struct Motivo {
  // Two characters, with a leading zero for a number below ten: motivo builds "05" as its key, so
  // a row written "5" would not be found.
  const char* codigo;
  const char* texto;
};

// Holds numeric codes alone; CodMotivoRejeicaoToDescricao relies on this when it turns the code
// into a number before the search.
const Motivo kBaixaRejeitada[] = {
    {"05", "05 - Solicitação de baixa para título já baixado ou liquidado"},
    {"06", "06 - Solicitação de baixa para título não registrado no sistema"},
    {"08", "08 - Solicitação de baixa para título em float"},
};
// Reasons are tied to the occurrence: "05" here is a bad due date, while in kBaixaRejeitada it is
// a title already written off or paid. A code must be looked up in the table of its own
// occurrence.
const Motivo kInstrucaoRejeitada[] = {
    {"04", "04 - Data de vencimento não numérica ou inválida"},
    {"05", "05 - Data de Vencimento inválida ou fora do prazo mínimo"},
    {"14", "14 - Registro em duplicidade"},
    {"19", "19 - Data de desconto inválida ou maior que a data de vencimento"},
    {"20", "20 - Campo livre não informado"},
    {"21", "21 - Título não registrado no sistema"},
    {"22", "22 - Título baixado ou liquidado"},
    {"26", "26 - Espécie de documento inválida"},
    {"27", "27 - Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
    {"28", "28 - Título tem instrução de cartório ativa"},
    {"29", "29 - Título não tem instrução de carteira ativa"},
    {"30", "30 - Existe instrução de não protestar, ativa para o título"},
    {"36", "36 - Valor de permanência (mora) não numérico"},
    {"37", "37 - Título Descontado – Instrução não permitida para a carteira"},
    {"38", "38 - Valor do abatimento não numérico ou maior que a soma do valor do título permanência + multa"},
    {"39", "39 - Título em cartório"},
    {"40", "40 - Instrução recusada – Reprovado no Represamento para Análise"},
    {"44", "44 - Título zerado ou em branco; ou não numérico na remessa"},
    {"51", "51 - Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {"53", "53 - Prazo de vencimento do título excede ao da contratação"},
    {"57",
     "57 - Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
     "inválido"},
    {"AA", "AA - Serviço de cobrança inválido"},
    {"AE", "AE - Título não possui abatimento"},
    {"AG", "AG - Movimento não permitido – Título à vista ou contra apresentação"},
    {"AH", "AH - Cancelamento de valores inválidos"},
    {"AI", "AI - Nossa carteira inválida"},
    {"AK", "AK - Título pertence a outro cliente"},
    {"AU", "AU - Data da ocorrência inválida"},
    {"AY", "AY - Título deve estar em aberto e vencido para acatar protesto"},
    {"CB", "CB - Título possui protesto efetivado/a efetivar hoje"},
    {"CT", "CT - Título já baixado"},
    {"CW", "CW - Título já transferido"},
    {"DO", "DO - Título em Prejuízo"},
    {"JK", "JK - Produto não permite alteração de valor de título"},
    {"JQ", "JQ - Título em Correspondente – Não alterar Valor"},
    {"JS", "JS - Título possui Descontos/Abto/Mora/Multa"},
    {"JT", "JT - Título possui Agenda de Protesto/Devolução"},
};
// Refused entries: the rows shared with the instruction list and those whose wording is known.
const Motivo kRegistroRecusado[] = {
    {"03", "03 - CEP inválido – Não temos cobrador – Cobrador não Localizado"},
    {"05", "05 - Data de Vencimento inválida ou fora do prazo mínimo"},
    {"14", "14 - Registro em duplicidade"},
    {"19", "19 - Data de desconto inválida ou maior que a data de vencimento"},
    {"26", "26 - Espécie de documento inválida"},
    {"42", "42 - Título já existente em nossos registros. Nosso número não aceito "},
    {"44", "44 - Título zerado ou em branco; ou não numérico na remessa"},
    {"51", "51 - Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {"53", "53 - Prazo de vencimento do título excede ao da contratação"},
    {"57",
     "57 - Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
     "inválido."},
    {"AA", "AA - Serviço de cobrança inválido"},
    {"AE", "AE - Título não possui abatimento"},
    {"AI", "AI - Nossa carteira inválida"},
    {"AK", "AK - Título pertence a outro cliente"},
    {"AU", "AU - Data da ocorrência inválida"},
    {"G1", "G1 - Endereço do sacador incompleto ( lei 12.039)"},
    {"JI", "JI - Espécie de Documento incompatível para produto de Cartão de Crédito"},
};

// A numeric code is looked up by its number ("5" finds "05"); a letter code as text.
template <std::size_t N>
std::string motivo(const Motivo (&t)[N], const std::string& codigo) {
  const bool numero = IsInteger(Trim(codigo));
  // A number is rebuilt in two digits to match the table: "5" and " 5 " both become "05". A letter
  // code is compared exactly as it came, so case and blanks count.
  const std::string chave = numero ? IntZero(StrToIntDef(Trim(codigo), 0), 2) : codigo;
  for (const auto& m : t)
    if (chave == m.codigo) return m.texto;
  // An unlisted code still gives a text that shows it: "7" becomes "07 - Outros motivos" and a
  // lone letter "X" becomes "0X - Outros motivos".
  return (numero ? chave : PadLeft(codigo, 2, '0')) + " - Outros motivos";
}

}  // namespace

// Turns the number from the return file into the type the program works with. A number without a
// row, such as 7, gives toTipoOcorrenciaNenhum.
TO TRUDaBancoOriginal::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // tipo has no starting value and is read only when Tipo reports a match.
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toTipoOcorrenciaNenhum;
}

// Searches by type and takes the first row that has it, so a 97 read from a file is described by
// the joint text of 96, 97 and 98.
std::string TRUDaBancoOriginal::TipoOcorrenciaToDescricao(TO v) {
  for (const auto& o : kOcorrencias)
    if (o.tipo == v) return o.texto;
  // Reached also by toTipoOcorrenciaNenhum, the result for an unknown number, so the description
  // is never empty.
  return "Outras ocorrências";
}

// Picks the table by occurrence type, then leaves the search to motivo, which always answers with
// some text.
std::string TRUDaBancoOriginal::CodMotivoRejeicaoToDescricao(TO v, const std::string& codigo) {
  switch (v) {
    case TO::toRetornoBaixaRejeitada: {
      // Only numbers are listed here: a letter code reads as 0.
      const std::string n = IntZero(StrToIntDef(Trim(codigo), 0), 2);
      // n is already in two digits and passes through motivo unchanged. "AA" arrives as "00",
      // which has no row, and gives "00 - Outros motivos".
      return motivo(kBaixaRejeitada, n);
    }
    case TO::toRetornoInstrucaoRejeitada: return motivo(kInstrucaoRejeitada, codigo);
    case TO::toRetornoRegistroRecusado: return motivo(kRegistroRecusado, codigo);
    // Other occurrences have no reason list: the answer is an empty string and not the "Outros
    // motivos" text.
    default: return {};
  }
}

}  // namespace boleto
