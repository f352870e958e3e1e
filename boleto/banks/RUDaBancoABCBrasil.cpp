/*
 * Works out the fields printed on a bank slip for one bank, including the nosso-número digit and
 * the barcode free field, and translates return occurrences and their reasons into types and
 * Portuguese text. Return codes become types through a table for the current layout, backed by a
 * common one; separate tables take a type back to a code. Descriptions and reason texts go through
 * that second step, so their result depends on the layout in force at the call. The printed number
 * and the free field both end in the digit from the same calculation. The sizes and counters set
 * here also serve the writing and reading of files.
 */
#include "boleto/banks/RUDaBancoABCBrasil.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTipo;

// Return codes whose meaning depends on the layout of the file.
const CodigoTipo kRetorno240[] = {
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto},                {26, TO::toRetornoInstrucaoRejeitada},
    {35, TO::toRetornoTituloDDAReconhecidoPagador},     {36, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {37, TO::toRetornoTituloDDARecusadoCIP},
};
// In CNAB 400 the numbers 17, 24, 25 and 26 mean something other than in CNAB 240: 25 is a
// received protest instruction here and a write-off by protest there. They are therefore kept out
// of the common table, where a single entry could not serve both layouts. The DDA answers also
// have other numbers, 51 to 53 here against 35 to 37.
const CodigoTipo kRetorno400[] = {
    {17, TO::toRetornoLiquidadoEmCartorio},           {24, TO::toRetornoCustasCartorio},
    {25, TO::toRetornoRecebimentoInstrucaoProtestar}, {26, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {51, TO::toRetornoTituloDDAReconhecidoPagador},   {52, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {53, TO::toRetornoTituloDDARecusadoCIP},
};
// Consulted only after the layout's own table has missed, so an entry here never overrides one
// there. Two codes can lead to the same type: in CNAB 240 both 37, from the layout table, and 53,
// from this one, give toRetornoTituloDDARecusadoCIP.
const CodigoTipo kRetornoComum[] = {
    {1, TO::toRetornoTituloNaoExiste},
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, TO::toRetornoBaixaAutomatica},
    {10, TO::toRetornoBaixadoInstAgencia},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoProtestado},
    {16, TO::toRetornoTituloJaBaixado},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoEncaminhadoACartorio},
    {22, TO::toRetornoRetiradoDeCartorio},
    {23, TO::toRetornoEntradaEmCartorio},
    {27, TO::toRetornoAlteracaoUsoCedente},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {53, TO::toRetornoTituloDDARecusadoCIP},
    {94, TO::toRemessaAlterarVencSustarProtesto},
    {96, TO::toRemessaAlterarSeuNumero},
    {98, TO::toRetornoConfirmacaoAlteracaoJurosMora},
};

// Type -> code: the layout's own codes, then the common ones.
const CodigoTipo kCodigo240[] = {
    {25, TO::toRetornoBaixaPorProtesto},
    {26, TO::toRetornoInstrucaoRejeitada},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {24, TO::toRetornoRetiradoDeCartorio},
};
// The two protest instruction types also sit in kCodigoComum, as 19 and 20. As this table is
// searched first, CNAB 400 yields 25 and 26 for them while CNAB 240 yields 19 and 20.
const CodigoTipo kCodigo400[] = {
    {24, TO::toRetornoCustasCartorio},
    {17, TO::toRetornoLiquidadoEmCartorio},
    {25, TO::toRetornoRecebimentoInstrucaoProtestar},
    {26, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
};
// Narrower than kRetornoComum: codes 10, 15, 16, 21 and 22 are absent, so their types can be read
// from a file yet have no way back through this table. Adding a row makes TipoOcorrenciaToCod and
// the descriptions accept the type, and its code then needs a row in kTextos too.
const CodigoTipo kCodigoComum[] = {
    {1, TO::toRetornoTituloNaoExiste},
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada},
    {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, TO::toRetornoBaixaAutomatica},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEntradaEmCartorio},
    {27, TO::toRetornoAlteracaoUsoCedente},
    {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoDadosRejeitados},
    {53, TO::toRetornoTituloDDARecusadoCIP},
    {94, TO::toRemessaAlterarVencSustarProtesto},
    {96, TO::toRemessaAlterarSeuNumero},
    {98, TO::toRetornoConfirmacaoAlteracaoJurosMora},
};

// Holds a text for each code that the type-to-code tables can give, and for no other. The key is a
// number, so a code held as a string must be converted before the lookup.
const tabela::CodigoTexto kTextos[] = {
    {1, "01-Título Não Existe"},
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {4, "04-Transferência de Carteira/Entrada"},
    {5, "05-Transferência de Carteira/Baixa"},
    {6, "06-Liquidação"},
    {7, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, "09-Baixa"},
    {11, "11-Títulos em Carteira (Em Ser)"},
    {12, "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {17, "17-Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, "23-Remessa a Cartório (Aponte em Cartório)"},
    {24, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, "25-Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {26, "26-Instrução Rejeitada"},
    {27, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, "28-Débito de Tarifas/Custas"},
    {29, "29-Ocorrências do Sacado"},
    {30, "30-Alteração de Dados Rejeitada"},
    {53, "53-Título DDA recusado pela CIP"},
    {94, "94-Confirma Recebimento de Instrução de Sustar e Alterar Vencimento"},
    {96, "96-Confirma Recebimento de Instrução de Alteração do ‘Seu Número’"},
    {98, "98-Confirma Recebimento de Instrução de Alteração de Mora"},
};

// Pairs a reason code with its text. The code is a string because the rejection codes run on from
// digits into letters, as in "AA" or "G1", and because a leading zero counts: "08" matches and "8"
// does not.
struct MotivoTexto {
  // Both members point at string literals, so nothing has to be freed and the pointers stay valid
  // for the whole run.
  const char* codigo;
  const char* texto;
};

// Rejections of an entry, an instruction or a change of data (occurrences 02, 03, 26, 30).
const MotivoTexto kRejeicoes[] = {
    {"01", "BANCO INVÁLIDO"},
    {"02", "CÓDIGO DO REGISTRO DETALHE INVÁLIDO"},
    {"03", "CÓDIGO DO SEGMENTO INVÁLIDO"},
    {"04", "CÓDIGO DE MOVIMENTO NÃO PERMITIDO PARA A CARTEIRA"},
    {"05", "CÓDIGO DE MOVIMENTO INVÁLIDO"},
    {"06", "TIPO/NÚMERO DE INSCRIÇÃO DO CEDENTE INVÁLIDOS"},
    {"07", "AGÊNCIA/CONTA/DV INVÁLIDO"},
    {"08", "NOSSO NÚMERO INVÁLIDO/DV INVÁLIDO"},
    {"09", "NOSSO NÚMERO DUPLICADO"},
    {"10", "CARTEIRA INVÁLIDA"},
    {"11", "FORMA DE CADASTRAMENTO DO TÍTULO INVÁLIDA"},
    {"12", "TIPO DE DOCUMENTO INVÁLIDO"},
    {"13", "IDENTIFICAÇÃO DA EMISSÃO DO BLOQUETO INVÁLIDA"},
    {"14", "IDENTIFICAÇÃO DA DISTRIBUIÇÃO DO BLOQUETO INVÁLIDA"},
    {"15", "CARACTERÍSTICAS DA COBRANÇA INCOMPATÍVEIS"},
    {"16", "DATA DE VENCIMENTO INVÁLIDA"},
    {"17", "DATA DE VENCIMENTO ANTERIOR À DATA DE EMISSÃO"},
    {"18", "VENCIMENTO FORA DO PRAZO DE OPERAÇÃO"},
    {"19", "TÍTULO A CARGO DE BANCOS E VENCTO < XX DIAS"},
    {"20", "VALOR DO TÍTULO INVÁLIDO"},
    {"21", "ESPÉCIE DO TÍTULO INVÁLIDA"},
    {"22", "ESPÉCIE NÃO PERMITIDA PARA A CARTEIRA"},
    {"23", "ACEITE INVÁLIDO"},
    {"24", "DATA DE EMISSÃO INVÁLIDA"},
    {"25", "DATA DE EMISSÃO POSTERIOR À DATA DE ENTRADA"},
    {"26", "CÓDIGO DE JUROS DE MORA INVÁLIDO"},
    {"27", "VALOR/TAXA DE JUROS DE MORA INVÁLIDO"},
    {"28", "CÓDIGO DO DESCONTO INVÁLIDO"},
    {"29", "VALOR DO DESCONTO MAIOR OU IGUAL AO VALOR DO TÍTULO"},
    {"30", "DESCONTO A CONCEDER NÃO CONFERE"},
    {"31", "CONCESSÃO DE DESCONTO - JÁ EXISTE DESCONTO ANTERIOR"},
    {"32", "VALOR DO IOF INVÁLIDO"},
    {"33", "VALOR DO ABATIMENTO INVÁLIDO"},
    {"34", "VALOR DO ABATIMENTO MAIOR OU IGUAL AO VALOR DO TÍTULO"},
    {"35", "ABATIMENTO A CONCEDER NÃO CONFERE"},
    {"36", "CONCESSÃO DE ABATIMENTO - JÁ EXISTE ABATIMENTO ANTERIOR"},
    {"37", "CÓDIGO PARA PROTESTO INVÁLIDO"},
    {"38", "PRAZO PARA PROTESTO INVÁLIDO"},
    {"39", "PEDIDO DE PROTESTO NÃO PERMITIDO PARA O TÍTULO"},
    {"40", "TÍTULO COM ORDEM DE PROTESTO EMITIDA"},
    {"41", "PEDIDO DE CANCEL/SUSTAÇÃO  P/ TÍTULO SEM INSTRUÇÃO"},
    {"42", "CÓDIGO PARA BAIXA/DEVOLUÇÃO INVÁLIDO"},
    {"43", "PRAZO PARA BAIXA/DEVOLUÇÃO INVÁLIDO"},
    {"44", "CÓDIGO DA MOEDA INVÁLIDO"},
    {"45", "NOME DO SACADO NÃO INFORMADO"},
    {"46", "TIPO/NÚMERO DE INSCRIÇÃO DO SACADO INVÁLIDOS"},
    {"47", "ENDEREÇO DO SACADO NÃO INFORMADO"},
    {"48", "CEP INVÁLIDO"},
    {"49", "CEP SEM PRAÇA DE COBRANÇA"},
    {"50", "CEP REFERENTE A UM BANCO CORRESPONDENTE"},
    {"51", "CEP INCOMPATÍVEL COM A UNIDADE DA FEDERAÇÃO"},
    {"52", "UNIDADE DA FEDERAÇÃO INVÁLIDA"},
    {"53", "TIPO/NÚMERO DE INSCRIÇÃO DO SACADOR/AVALISTA INVÁLIDOS"},
    {"54", "SACADOR/AVALISTA NÃO INFORMADO"},
    {"55", "NOSSO NÚMERO NO BANCO CORRESPONDENTE NÃO INFORMADO"},
    {"56", "CÓDIGO DO BANCO CORRESPONDENTE NÃO INFORMADO"},
    {"57", "CÓDIGO DA MULTA INVÁLIDO"},
    {"58", "DATA DA MULTA INVÁLIDA"},
    {"59", "VALOR/PERCENTUAL DA MULTA INVÁLIDO"},
    {"60", "MOVIMENTO PARA TÍTULO NÃO CADASTRADO"},
    {"61", "ALTERAÇÃO DA AGÊNCIA COBRADORA/DV INVÁLIDA"},
    {"62", "TIPO DE IMPRESSÃO INVÁLIDO"},
    {"63", "ENTRADA PARA TÍTULO JÁ CADASTRADO"},
    {"64", "NÚMERO DA LINHA INVÁLIDO"},
    {"65", "CÓDIGO DO BANCO PARA DÉBITO INVÁLIDO"},
    {"66", "AGÊNCIA/CONTA/DV PARA DÉBITO INVÁLIDO"},
    {"67", "DADOS PARA DÉBITO INCOMPATÍVEIS COM A IDENTIFICAÇÃO DA EMISSÃO"},
    {"68", "DÉBITO AUTOMÁTICO AGENDADO"},
    {"69", "DÉBITO NÃO AGENDADO - ERRO NOS DADOS DA REMESSA"},
    {"70", "DÉBITO NÃO AGENDADO - SACADO NÃO CONSTA DO CADASTRO DE AUTORIZANTE"},
    {"71", "DÉBITO NÃO AGENDADO - CEDENTE NÃO AUTORIZADO PELO SACADO"},
    {"72", "DÉBITO NÃO AGENDADO - CEDENTE NÃO PARTICIPA DA MODALIDADE DE DÉBITO AUTOMÁTICO"},
    {"73", "DÉBITO NÃO AGENDADO - CÓDIGO DE MOEDA DIFERENTE DE REAL"},
    {"74", "DÉBITO NÃO AGENDADO - DATA DE VENCIMENTO INVÁLIDA"},
    {"75", "DÉBITO NÃO AGENDADO CONFORME SEU PEDIDO, TÍTULO NÃO REGISTRADO"},
    {"76", "DÉBITO NÃO AGENDADO - TIPO/NÚMERO DE INSCRIÇÃO DO DEBITADO INVÁLIDO"},
    {"78", "DATA INFERIOR OU IGUAL AO VENCIMENTO PARA DÉBITO AUTOMÁTICO"},
    {"79", "DATA DE JUROS DE MORA INVÁLIDA"},
    {"80", "DATA DO DESCONTO INVÁLIDA"},
    {"81", "TENTATIVAS DE DÉBITO ESGOTADAS - BAIXADO"},
    {"82", "TENTATIVAS DE DÉBITO ESGOTADAS - PENDENTE"},
    {"83", "LIMITE EXCEDIDO"},
    {"84", "NÚMERO DE AUTORIZAÇÃO INEXISTENTE"},
    {"85", "TÍTULO COM PAGAMENTO VINCULADO"},
    {"86", "SEU NÚMERO INVÁLIDO"},
    {"87", "EXCEDE PRAZO MÁXIMO ENTRE EMISSÃO E VENCTO"},
    {"AA", "SERVIÇO DE COBRANÇA INVÁLIDO"},
    {"AB", "SERVIÇO DE \"0\" OU \"5\" E BANCO COBRADOR DIFERENTE DE ZEROS"},
    {"AC", "CÓDIGO DO BENEFICIÁRIO INVÁLIDO"},
    {"AD", "CÓDIGO DO BENEFICIÁRIO NÃO CADASTRADO"},
    {"AE", "TÍTULO NÃO POSSUI ABATIMENTO"},
    {"AF", "VALOR DO ABATIMENTO INVÁLIDO"},
    {"AG", "VALOR DA MULTA INVÁLIDO"},
    {"AH", "VALOR DOS JUROS INVÁLIDO"},
    {"AI", "NOSSO NÚMERO NÃO INFORMADO"},
    {"AJ", "MODALIDADE COM BANCOS CORRESPONDENTES INVÁLIDA"},
    {"AK", "TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {"AL", "SACADO IMPEDIDO DE ENTRAR NESTA COBRANÇA"},
    {"AM", "VALOR DO TÍTULO ABAIXO DO MÍNIMO PERMITIDO"},
    {"AN", "VALOR DO TÍTULO ACIMA DO MÁXIMO PERMITIDO"},
    {"AO", "DATA DE VENCIMENTO IGUAL À DATA DE EMISSÃO"},
    {"AP", "NÚMERO DO CONTRATO INVÁLIDO"},
    {"AQ", "CONTRATO DA OPERAÇÃO INATIVO"},
    {"AR", "VALOR DE MORA INVÁLIDO"},
    {"AS", "DATA DE MORA INVÁLIDA"},
    {"AU", "DATA DE OCORRÊNCIA INVÁLIDA"},
    {"AV", "VALOR DE OUTRAS DESPESAS INVÁLIDO"},
    {"AX", "VALOR DE OUTROS CRÉDITOS INVÁLIDO"},
    {"AY", "TÍTULO DEVE ESTAR EM ABERTO E VENCIDO PARA ACATAR O PROTESTO"},
    {"AZ", "TÍTULO COM INSTRUÇÃO DE PROTESTO JÁ ACATADA"},
    {"BC", "ANÁLISE GERENCIAL - SACADO INVÁLIDO"},
    {"BD", "ANÁLISE GERENCIAL - SACADO GENÉRICO"},
    {"BE", "ANÁLISE GERENCIAL - SACADO COM RESTRIÇÃO"},
    {"BF", "ANÁLISE GERENCIAL - LIMITE DE CRÉDITO EXCEDIDO"},
    {"BG", "ANÁLISE GERENCIAL - PRAZO DE VENCIMENTO EXCEDIDO"},
    {"BH", "ANÁLISE GERENCIAL - CONCENTRAÇÃO EXCEDIDA"},
    {"BI", "ANÁLISE GERENCIAL - TÍTULO RECUSADO PELO BANCO"},
    {"CB", "TÍTULO POSSUI PROTESTO EFETIVADO/A EFETIVAR HOJE"},
    {"CC", "VALOR DE IOF INCOMPATÍVEL COM A ESPÉCIE DO DOCUMENTO"},
    {"CD", "EFETIVAÇÃO DE PROTESTO SEM AGENDA VÁLIDA"},
    {"CE", "TÍTULO NÃO ACEITO - PESSOA FÍSICA"},
    {"CF", "EXCEDE PRAZO MÁXIMO DA ENTRADA AO VENCIMENTO"},
    {"CG", "TÍTULO NÃO ACEITO - POR ANÁLISE GERENCIAL"},
    {"CH", "TÍTULO EM ESPERA - EM ANÁLISE PELO BANCO"},
    {"CJ", "ANÁLISE GERENCIAL - VENCIMENTO EXCEDE O PRAZO DA OPERAÇÃO"},
    {"CK", "ANÁLISE GERENCIAL - CNPJ/CPF DO SACADO INVÁLIDO"},
    {"CL", "ANÁLISE GERENCIAL - CNPJ/CPF DO SACADO NÃO ACEITO"},
    {"CM", "ANÁLISE GERENCIAL - SACADO JÁ POSSUI TÍTULOS VENCIDOS"},
    {"CN", "ANÁLISE GERENCIAL - SACADO NÃO ACEITO PELO CEDENTE"},
    {"CO", "ANÁLISE GERENCIAL - CEDENTE COM RESTRIÇÃO"},
    {"CS", "TÍTULO RECUSADO PELA CENTRAL DE RISCO"},
    {"CT", "TÍTULO REJEITADO PELA CÂMARA INTERBANCÁRIA"},
    {"CW", "TÍTULO DIVERGENTE DO REGISTRADO NA CÂMARA INTERBANCÁRIA"},
    {"DA", "ANÁLISE GERENCIAL - ENTRADA DE TÍTULO DESCONTADO COM LIMITE CANCELADO"},
    {"DB", "ANÁLISE GERENCIAL - ENTRADA DE TÍTULO DESCONTADO COM LIMITE VENCIDO"},
    {"DC", "ANÁLISE GERENCIAL - CEDENTE COM LIMITE CANCELADO"},
    {"DD", "ANÁLISE GERENCIAL - CEDENTE É SACADO E TEM TÍTULO EM ABERTO"},
    {"DE", "ANÁLISE GERENCIAL - APONTADO NO CARTÓRIO"},
    {"DF", "ANÁLISE GERENCIAL - TÍTULO COM VENCIMENTO ANTERIOR À DATA DO LIMITE"},
    {"DG", "ANÁLISE GERENCIAL - ENDEREÇO DO SACADO NÃO LOCALIZADO"},
    {"DH", "ANÁLISE GERENCIAL - SACADO COM CADASTRO INCOMPLETO"},
    {"DI", "ANÁLISE GERENCIAL - SACADO COM PENDÊNCIAS FINANCEIRAS"},
    {"DJ", "TÍTULO DESCONTADO COM SACADO NÃO ACEITO"},
    {"DM", "CLIENTE SEM CÓDIGO DE FLASH CADASTRADO NO COBRADOR"},
    {"DN", "TÍTULO DESCONTADO COM PRAZO ZERO - RECUSADO"},
    {"DO", "TÍTULO EM PREJUÍZO"},
    {"DP", "DATA DEREFERÊNCIA MENOR QUE DATA DE EMISSÃO DO TÍTULO"},
    {"DT", "NOSSO NÚMERO DO CORRESPONDENTE NÃO DEVE SER INFORMADO"},
    {"EB", "HSBC NÃO ACEITA ENDEREÇO SACADO COM MAIS DE 38 CARACTERES"},
    {"G1", "ENDEREÇO DO SACADOR INCOMPLETO ( LEI 12.039)"},
    {"G2", "SACADOR IMPEDIDO DE MOVIMENTAR"},
    {"G3", "CONCENTRAÇÃO DE CEP NÃO PERMITIDA"},
    {"G4", "VALOR DO TÍTULO NÃO PERMITIDO"},
    {"HA", "SERVIÇO E MODALIDADE INCOMPATÍVEIS"},
    {"HB", "INCONSISTÊNCIAS ENTRE REGISTROS TÍTULO E SACADOR"},
    {"HC", "OCORRÊNCIA NÃO DISPONÍVEL"},
    {"HD", "TÍTULO COM ACEITE"},
};

// Reasons of a settlement or a write-off (occurrences 06, 09, 17).
const MotivoTexto kLiquidacaoBaixa[] = {
    {"01", "Por Saldo"},
    {"02", "Por Conta"},
    {"03", "No Próprio Banco"},
    {"04", "Compensação Eletrônica"},
    {"05", "Compensação Convencional"},
    {"06", "Por Meio Eletrônico"},
    {"07", "Após Feriado Local"},
    {"08", "Em Cartório"},
    {"09", "Comandada Banco"},
    {"10", "Comandada Cliente Arquivo"},
    {"11", "Comandada Cliente On-line"},
    {"12", "Decurso Prazo - Cliente"},
    {"13", "Decurso Prazo - Banco"},
    {"14", "Protestado"},
    {"15", "Título Excluído"},
};

// Tariffs and costs debited (occurrence 28).
const MotivoTexto kTarifas[] = {
    {"01", "Tarifa de Extrato de Posição"},
    {"02", "Tarifa de Manutenção de Título Vencido"},
    {"03", "Tarifa de Sustação"},
    {"04", "Tarifa de Protesto"},
    {"05", "Tarifa de Outras Instruções"},
    {"06", "Tarifa de Outras Ocorrências"},
    {"07", "Tarifa de Envio de Duplicata ao Sacado"},
    {"08", "Custas de Protesto"},
    {"09", "Custas de Sustação de Protesto"},
    {"10", "Custas de Cartório Distribuidor"},
    {"11", "Custas de Edital"},
    {"12", "Tarifa Sobre Devolução de Título Vencido"},
    {"13", "Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {"16", "Tarifa Sobre Informações Via Fax"},
    {"17", "Tarifa Sobre Prorrogação de Vencimento"},
    {"18", "Tarifa Sobre Alteração de Abatimento/Desconto"},
    {"19", "Tarifa Sobre Arquivo mensal (Em Ser)"},
    {"20", "Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
    {"96", "Tarifa Sobre Instruções – Mês anterior"},
    {"97", "Tarifa Sobre Baixas – Mês anterior"},
    {"98", "Tarifa Sobre Entradas – Mês anterior"},
    {"99", "Tarifa Sobre Instruções de Protesto/Sustação – Mês anterior"},
};

// Searches a reason list from the top for an exact match. N is deduced from the array passed, so
// lists of different lengths share this code and a new row needs no count to be updated.
template <std::size_t N>
std::string textoDe(const MotivoTexto (&lista)[N], const std::string& codigo) {
  for (const auto& m : lista)
    if (codigo == m.codigo) return m.texto;
  // A code that the list lacks gives an empty string, not an error: kRejeicoes goes from "76" to
  // "78", so reason "77" yields no text.
  return {};
}

}  // namespace

// Sets only fields declared outside this class. The counters and totals start from the
// initialisers in the class and are set again by ZerarContadoresRemessa.
TRUDaBancoABCBrasil::TRUDaBancoABCBrasil(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "ABC Brasil";
  Numero = 246;
  // Used as the padding width in the digit calculation and as the width read from segment T. The
  // free field, the printed number and segment P write 10 as a literal, so a new size has to be
  // changed there as well.
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 8;
  TamanhoCarteira = 3;
}

// Puts the running counts and sums back to their starting point before a file is written.
// GerarRegistroHeader240 calls it first, so figures left by an earlier file from the same object
// do not reach the next one's trailers.
void TRUDaBancoABCBrasil::ZerarContadoresRemessa() {
  // The base class goes first, so the values assigned below are the ones that remain.
  TRUDaBancoClass::ZerarContadoresRemessa();
  // Each segment raises this number before writing it, so zero here makes the first segment 00001.
  ISequencia = 0;
  fpQtdCobrancaSimples = fpQtdCobrancaVinculada = fpQtdCobrancaCaucionada = fpQtdCobrancaDescontada = 0;
  fpTotalCobrancaSimples = fpTotalCobrancaVinculada = fpTotalCobrancaCaucionada = fpTotalCobrancaDescontada =
      rtl::Decimal();
  // Belongs to CNAB 400; resetting it along with the CNAB 240 figures lets one call serve both
  // layouts.
  vTotalTitulos = rtl::Decimal();
}

std::string TRUDaBancoABCBrasil::GetLocalPagamento() {
  return "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso";
}

// Computes a modulus 10 digit over agency, wallet and nosso número, joined in that order. The free
// field, the printed number and segment P all take the digit from here, so they agree for the same
// title. The settings stay on the Modulo object after the call, so other code using it must set
// its own.
std::string TRUDaBancoABCBrasil::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Comes before the assignments below so that they replace whatever it sets; called after them,
  // it could undo them.
  Modulo.CalculoPadrao();
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  // A first multiplier of 2 and a last of 1 leave just two weights, which alternate over the
  // digits.
  Modulo.MultiplicadorInicial = 2;
  Modulo.MultiplicadorFinal = 1;
  // Padding makes 42 and 0000000042 the same input, and so the same digit. With agency 0001 and
  // wallet 110 the input is 00011100000000042.
  Modulo.Documento = Cedente().Agencia() + t.Carteira() + PadLeft(t.NossoNumero(), TamanhoMaximoNossoNum, '0');
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

// Builds the 25 positions of the barcode's free field: 4 for the agency, 3 for the wallet, 7 for
// the operation, 10 for the nosso número and 1 for the digit. Agency 1, wallet 110, operation
// 1234567 and number 42 give 0001, 110, 1234567 and 0000000042, then the digit. Zeros fill each
// part up to its width, since a reader of the barcode finds the parts by position alone.
std::string TRUDaBancoABCBrasil::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(c.Agencia(), 4, '0') + PadLeft(t.Carteira(), 3, '0') + PadLeft(c.Operacao, 7, '0') +
         PadLeft(t.NossoNumero(), 10, '0') + CalcularDigitoVerificador(t);
}

// Agency 0001 with digit 9, wallet 110 and number 42 print as 00019/110/0000000042, followed by a
// hyphen and the digit from CalcularDigitoVerificador.
std::string TRUDaBancoABCBrasil::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + t.Carteira() + "/" + PadLeft(t.NossoNumero(), 10, '0') +
         "-" + CalcularDigitoVerificador(t);
}

// Takes everything from the assignor and nothing from the title, so the titles of one assignor
// share the same text.
std::string TRUDaBancoABCBrasil::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoABCBrasil::CodOcorrenciaToTipo(int codigo) {
  // Only a starting value for the lookups to replace: a code that neither table has leaves as
  // toRetornoOutrasOcorrencias, not as this.
  TO tipo = TO::toTipoOcorrenciaNenhum;
  // The layout table has to come first. Code 17 becomes toRetornoLiquidadoAposBaixaOuNaoRegistro
  // in CNAB 240 and toRetornoLiquidadoEmCartorio otherwise; a layout other than c240 takes the
  // CNAB 400 table.
  const bool achou = Layout() == TRUDaLayoutRemessa::c240 ? tabela::Tipo(kRetorno240, codigo, tipo)
                                                          : tabela::Tipo(kRetorno400, codigo, tipo);
  if (achou) return tipo;
  // An unlisted code such as 99 is not an error here, so one unfamiliar occurrence does not stop
  // the reading of a return.
  return tabela::Tipo(kRetornoComum, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Works under the layout in force now, not the one the type was read under.
// toRetornoLiquidadoEmCartorio gives 17 while CNAB 400 is set, but false once the layout is CNAB
// 240, because neither kCodigo240 nor kCodigoComum has it.
bool TRUDaBancoABCBrasil::CodigoOcorrencia(TO v, std::string& codigo) {
  const bool achou = Layout() == TRUDaLayoutRemessa::c240 ? tabela::Codigo(kCodigo240, v, codigo)
                                                          : tabela::Codigo(kCodigo400, v, codigo);
  // The common table is searched only after a miss, which keeps the layout's own number when both
  // tables have the type.
  return achou || tabela::Codigo(kCodigoComum, v, codigo);
}

// The strict counterpart of TipoOcorrenciaToDescricao: a type without a code raises an exception,
// so a caller never receives an empty code. toRetornoProtestado, read from code 15, is one such
// type.
std::string TRUDaBancoABCBrasil::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (!CodigoOcorrencia(v, codigo)) throw ERUDaBoletoException("Tipo de Ocorrência de Retorno não suportada!");
  return codigo;
}

// A title read from a valid return may carry an occurrence the bank's texts do not name
// (a code such as 10, 15 or one the bank added later): it shows as unknown rather than
// making every screen that lists the return fail.
std::string TRUDaBancoABCBrasil::TipoOcorrenciaToDescricao(TO v) {
  std::string codigo;
  if (!CodigoOcorrencia(v, codigo)) return "Ocorrência desconhecida";
  // The code goes back to a number to find its text: toRetornoLiquidado gives 06, then 6, then
  // "06-Liquidação".
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToInt(codigo)));
  // Covers a code that is in the type tables but not in kTextos. The test is needed because
  // building a std::string from a null pointer is undefined.
  return texto != nullptr ? texto : "";
}

// The same reason code reads differently by occurrence: 08 is "NOSSO NÚMERO INVÁLIDO/DV INVÁLIDO"
// under 02, "Em Cartório" under 06, "Custas de Protesto" under 28 and "08 - Outros Motivos" under
// 12. Only the arguments are used, so neither a bank object nor the current layout matters.
std::string TRUDaBancoABCBrasil::MotivoPorOcorrencia(const std::string& ocorrencia, const std::string& motivo) {
  // The comparison is on text, so the occurrence must arrive with its two digits: "2" would fall
  // through to the last line.
  if (ocorrencia == "02" || ocorrencia == "03" || ocorrencia == "26" || ocorrencia == "30")
    return textoDe(kRejeicoes, motivo);
  if (ocorrencia == "06" || ocorrencia == "09" || ocorrencia == "17") return textoDe(kLiquidacaoBaixa, motivo);
  if (ocorrencia == "28") return textoDe(kTarifas, motivo);
  // Keeps the reason code in the text, unlike a miss inside one of the lists above, which comes
  // back empty.
  return motivo + " - Outros Motivos";
}

// A type without a code of its own has no list of reasons: its reasons read as others.
std::string TRUDaBancoABCBrasil::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  std::string codigo;
  if (!CodigoOcorrencia(v, codigo)) return motivo + " - Outros Motivos";
  // The lists are chosen by occurrence code, which is why the type is taken back to its code
  // first. In CNAB 240 toRetornoInstrucaoRejeitada gives 26, and reason 09 then reads "NOSSO
  // NÚMERO DUPLICADO".
  return MotivoPorOcorrencia(codigo, motivo);
}

}  // namespace boleto
