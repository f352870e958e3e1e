// Banestes occurrence codes both ways, occurrence descriptions and rejection texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBanestes.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;
using tabela::Ocorrencia;

// Each row ties a numeric return code to a type and to a text that already begins with the code.
// The same rows serve three lookups: code to type in CodOcorrenciaToTipo, type to code in
// TipoOcorrenciaToCod, and code to text in TipoOcorrenciaToDescricao. No code and no type occurs
// twice, which keeps both directions unambiguous; a new row has to respect that. The numbering has
// gaps, for instance 10, 15, 16 and 18, and a code in a gap is read as toRetornoOutrasOcorrencias.
constexpr Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira - Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferencia Carteira - Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {11, TO::toRetornoTituloEmSer, "11-Título em Carteira(Em Ser)"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Confirmação do Recebimento de Instruções de Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Confirmação do Recebimento de Instrução de Cancelamento de Abatimento"},
    {14, TO::toRetornoVencimentoAlterado, "14-Confirmação do Recebimento de Instrução de Alteração de Vencimento"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após Baixa ou Liquidação de Título não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Recebimento de Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação de Recebimento de Instrução de Sustação/Cancelamento de Protesto"},
    {21, TO::toRetornoSegundaViaInstrumentoProtesto, "21-Solicitação de Segunda Via de Instrumento de Protesto"},
    {22, TO::toRetornoSegundaViaInstrumentoProtestoCartorio, "22-Segunda Via de Instrumento de Protesto Emitida pelo Cartório"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoDadosAlterados, "27-Confirmação do Pedido de Alteração Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrência do Sacado"},
    {30, TO::toRetornoAlteracaoDadosRejeitados, "30-Alteração de Outros Dados Rejeitada"},
    {33, TO::toRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, TO::toRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Confirmação do Cancelamento do Débito Automático Agendado"},
    {40, TO::toRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Cedente"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarDados, "42-Confirmação da Alteração dos Dados do Sacado"},
    {43, TO::toRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Sacador Avalista"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {98, TO::toRetornoProtestado, "98-Instrução de Protesto Processada"},
    {99, TO::toRetornoRemessaRejeitada, "99-Remessa Rejeitada"}};

// Commands for the 400 layout, searched by type in TipoOcorrenciaToCodRemessa. Only 2, 4, 5, 6, 9,
// 23 and 24 mean the same here as in kRemessa240. Other shared numbers differ: 12 grants a
// discount here but changes late interest there, so a row must not be copied from one table to the
// other by its number. Code 1 has no row, because "01" is what the method returns when the search
// fails.
constexpr CodigoTipo kRemessa400[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarUsoEmpresa}, {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaNaoProtestar}, {11, TO::toRemessaNaoCobrarJurosMora},
    {12, TO::toRemessaConcederDesconto}, {13, TO::toRemessaCancelarDesconto}, {14, TO::toRemessaAlterarDesconto},
    {15, TO::toRemessaAlterarMulta}, {16, TO::toRemessaDispensarMulta}, {17, TO::toRemessaAlterarJurosMora},
    {18, TO::toRemessaCancelarInstrucaoProtesto}, {19, TO::toRemessaAlterarValorAbatimento},
    {20, TO::toRemessaCancelarInstrucaoProtestoBaixa}, {23, TO::toRemessaAlterarDadosPagador},
    {24, TO::toRemessaAlterarDadosSacadorAvalista}};

// Commands for the 240 layout. The discount types sit at 7, 8 and 16 here against 12, 13 and 14 in
// kRemessa400, and the fine types at 14 and 15 against 15 and 16. Some types have a row in just
// one of the two tables, such as toRemessaAlterarOutrosDados here; under the other layout the
// search misses and the caller's fallback code applies.
constexpr CodigoTipo kRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaConcederDesconto}, {8, TO::toRemessaCancelarDesconto},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {11, TO::toRemessaCancelarInstrucaoProtesto}, {12, TO::toRemessaAlterarJurosMora},
    {13, TO::toRemessaNaoCobrarJurosMora}, {14, TO::toRemessaAlterarMulta}, {15, TO::toRemessaDispensarMulta},
    {16, TO::toRemessaAlterarDesconto}, {18, TO::toRemessaAlterarValorAbatimento},
    {21, TO::toRemessaAlterarNumeroTituloBeneficiario}, {23, TO::toRemessaAlterarDadosPagador},
    {24, TO::toRemessaAlterarDadosSacadorAvalista}, {30, TO::toRemessaRecusaAlegacaoPagador},
    {31, TO::toRemessaAlterarOutrosDados}, {33, TO::toRemessaAlterarDadosRateioCredito},
    {34, TO::toRemessaPedidoCancelamentoDadosRateioCredito}, {35, TO::toRemessaPedidoDesagendamentoDebietoAutom}};

// Reasons for entries and instructions, confirmed or refused. Unlike the texts in kRetorno, these
// carry no number in front, so a caller that wants to show the number has to add it. The codes run
// without a break from 1 to 86 and then jump to 92 and 98; a reason between those, such as 90,
// finds no row and gets the generic text built in CodMotivoRejeicaoToDescricao.
constexpr CodigoTexto kTabelaA[] = {
    {1, "CODIGO DO BANCO INVALIDO"},
    {2, "CODIGO DO REGISTRO DETALHE INVALIDO"},
    {3, "CODIGO DE SEGMENTO INVALIDO"},
    {4, "CODIGO DE MOVIMENTO NAO PERMITIDO PARA CARTEIRA"},
    {5, "CODIGO DE MOVIMENTO INVALIDO"},
    {6, "TIPO/NUMERO DE INSCRICAO DO BENEFICIARIO INVALIDOS"},
    {7, "AGENCIA/CONTA/DV INVALIDO"},
    {8, "NOSSO NUMERO INVALIDO"},
    {9, "NOSSO NUMERO DUPLICADO"},
    {10, "CARTEIRA INVALIDA"},
    {11, "FORMA DE CADASTRAMENTO DO TITULO INVALIDO"},
    {12, "TIPO DE DOCUMENTO INVALIDO"},
    {13, "IDENTIFICACAO DA EMISSAO DO BLOQUETO INVALIDA"},
    {14, "IDENTIFICACAO DA DISTRIBUICAO DO BLOQUETO INVALIDA"},
    {15, "CARACTERISTICAS DA COBRANCA INCOMPATIVEIS"},
    {16, "DATA DE VENCIMENTO INVALIDA"},
    {17, "DATA DE VENCIMENTO ANTERIOR A DATA DE EMISSAO"},
    {18, "VENCIMENTO FORA DO PRAZO DE OPERACAO"},
    {19, "TITULO A CARGO DE BCO CORRESPONDENTES C/ VENCTO INFERIOR A XX DIAS"},
    {20, "VALOR DO TITULO INVALIDO"},
    {21, "ESPECIE DO TITULO INVALIDO"},
    {22, "ESPECIE DO TITULO NAO PERMITIDA PARA A CARTEIRA"},
    {23, "ACEITE INVALIDO"},
    {24, "DATA DA EMISSAO INVALIDA"},
    {25, "DATA DA EMISSAO POSTERIOR A DATA DE ENTRADA"},
    {26, "CODIGO DE JUROS DE MORA INVALIDO"},
    {27, "VALOR/TAXA DE JUROS DE MORA INVALIDO"},
    {28, "CODIGO DO DESCONTO INVALIDO"},
    {29, "VALOR DO DESCONTO MAIOR OU IGUAL AO VALOR DO TITULO"},
    {30, "DESCONTO A CONCEDER NAO CONFERE"},
    {31, "CONCESSAO DE DESCONTO - JA EXISTE DESCONTO ANTERIOR"},
    {32, "VALOR DO IOF INVALIDO"},
    {33, "VALOR DO ABATIMENTO INVALIDO"},
    {34, "VALOR DO ABATIMENTO MAIOR OU IGUAL AO VALOR DO TITULO"},
    {35, "VALOR A CONCEDER NAO CONFERE"},
    {36, "CONCESSAO DE ABATIMENTO - JA EXISTE ABATIMENTO ANTERIOR"},
    {37, "CODIGO PARA PROTESTO INVALIDO"},
    {38, "PRAZO PARA PROTESTO INVALIDO"},
    {39, "PEDIDO DE PROTESTO NAO PERMITIDO PARA O TITULO"},
    {40, "TITULO COM ORDEM DE PROTESTO EMITIDA"},
    {41, "PEDIDO DE CANCELAMENTO/SUSTACAO PARA TITULOS SEM INSTRUCAO DE PROTESTO"},
    {42, "CODIGO PARA BAIXA/DEVOLUCAO INVALIDO"},
    {43, "PRAZO PARA BAIXA/DEVOLUCAO INVALIDO"},
    {44, "CODIGO DA MOEDA INVALIDO"},
    {45, "NOME DO SACADO NAO INFORMADO"},
    {46, "TIPO/NUMERO DE INSCRICAO DO PAGADOR INVALIDOS"},
    {47, "ENDERECO DO PAGADOR NAO INFORMADO"},
    {48, "CEP INVALIDO"},
    {49, "CEP SEM PRACA DE COBRANCA (NAO LOCALIZADO)"},
    {50, "CEP REFERENTE A UM BANCO CORRESPONDENTE"},
    {51, "CEP INCOMPATIVEL COM A UNIDADE DA FEDERACAO"},
    {52, "UNIDADE DA FEDERACAO INVALIDA"},
    {53, "TIPO/NUMERO DE INSCRICAO DO SACADOR/AVALISTA INVALIDOS"},
    {54, "SACADOR/AVALISTA NAO INFORMADO"},
    {55, "NOSSO NUMERO NO BANCO CORRESPONDENTE NAO INFORMADO"},
    {56, "CODIGO DO BANCO CORRESPONDENTE NAO INFORMADO"},
    {57, "CODIGO DA MULTA INVALIDO"},
    {58, "DATA DA MULTA INVALIDA"},
    {59, "VALOR/PERCENTUAL DA MULTA INVALIDO"},
    {60, "MOVIMENTO PARA TITULO NAO CADASTRADO"},
    {61, "ALTERACAO DA AGENCIA COBRADORA/DV INVALIDA"},
    {62, "TIPO DE IMPRESSAO INVALIDO"},
    {63, "ENTRADA TITULO JA CADASTRADO"},
    {64, "NUMERO DA LINHA INVALIDO"},
    {65, "ESPECIE DE TITULO NAO PERMITE A INSTRUCAO"},
    {66, "VALOR INVALIDO PARA A INSTRUCAO"},
    {67, "DEBITO AUTOMATICO AGENDADO"},
    {68, "DEBITO NAO AGENDADO - ERRO NOS DADOS DA REMESSA"},
    {69, "DEBITO NAO AGENDADO - SACADO NAO CONSTA DO CADASTRO DE AUTORIZANTE"},
    {70, "DEBITO NAO AGENDADO - CEDENTE NAO AUTORIZADO PELO SACADO"},
    {71, "DEBITO NAO AGENDADO - CEDENTE NAO PARTICIPA DA MODALIDADE DEBITO AUTOMATICO"},
    {72, "DEBITO NAO AGENDADO - CODIGO DE MOEDA DIFERENTE DE REAL"},
    {73, "DEBITO NAO AGENDADO - DATA DE VENCIMENTO INVALIDA"},
    {74, "DEBITO NAO AGENDADO - CONFORME SEU PEDIDO, TITULO NAO REGISTRADO"},
    {75, "DEBITO NAO AGENDADO - TIPO/NUMERO DE INSCRICAO DO DEBITADO INVALIDO"},
    {76, "SACADO ELETRONICO DDA"},
    {77, "TRANSFERENCIA PARA DESCONTO NAO PERMITIDA PARA A CARTEIRA"},
    {78, "DATA INFERIOR OU IGUAL AO VENCIMENTO PARA DEBITO AUTOMATICO"},
    {79, "DATA JUROS DE MORA INVALIDO"},
    {80, "DATA DO DESCONTO INVALIDA"},
    {81, "TENTATIVAS DE DEBITO ESGOTADAS - BAIXADO"},
    {82, "TENTATIVAS DE DEBITO ESGOTADAS - PENDENTE"},
    {83, "LIMITE EXCEDIDO"},
    {84, "NUMERO AUTORIZACAO INEXISTENTE"},
    {85, "TITULO COM PAGAMENTO VINCULADO"},
    {86, "SEU NÚMERO INVÁLIDO"},
    {92, "SACADO ELETRÔNICO - DDA"},
    {98, "ERRO NA FORMAÇÃO DO CARNÊ"},
};

// How a title was paid or written off, used for the settlement and write-off types. The rows mix
// both subjects: 1 to 8 tell how or where payment took place, while 9 to 15 tell who or what
// caused the write-off. The occurrence type is not checked against that split, so the number alone
// picks the text.
constexpr CodigoTexto kTabelaB[] = {
    {1, "POR SALDO"}, {2, "POR CONTA"}, {3, "NO PROPRIO BANCO"}, {4, "COMPENSAÇÃO ELETRONICA"},
    {5, "COMPENSAÇÃO CONVENCIONAL"}, {6, "POR MEIO ELETRÔNICO"}, {7, "DEPOIS DE FERIADO LOCAL"}, {8, "EM CARTÓRIO"},
    {9, "COMANDADA BANCO"}, {10, "COMANDADA CLIENTE ARQUIVO"}, {11, "COMANDADA CLIENTE ONLINE"},
    {12, "DECURSO PRAZO CLIENTE"}, {13, "DECURSO PRAZO BANCO"}, {14, "PROTESTADO"}, {15, "TITULO EXCLUIDO"}};

// Fees and costs behind a debit occurrence, numbered 1 to 20 without gaps. Here the reason names
// what was charged and is not an error.
constexpr CodigoTexto kTabelaC[] = {
    {1, "TARIFAS DE EXTRATO DE POSIÇÃO"}, {2, "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"}, {3, "TARIFA DE SUSTAÇÃO"},
    {4, "TARIFA DE PROTESTO"}, {5, "TARIFA DE OUTRAS INSTRUÇOES"}, {6, "TARIFA DE OUTRAS OCORRENCIAS"},
    {7, "TARIFA DE ENVIO DE DUPLICATA AO SACADO"}, {8, "CUSTAS DE PROTESTO"}, {9, "CUSTAS DE SUSTAÇÃO DE PROTESTO"},
    {10, "CUSTAS DE CARTÓRIO DISTRIBUIDOR"}, {11, "CUSTAS DE EDITAL"}, {12, "TARIFA SOBRE DEVOLUCAO E TITULO VENCIDO"},
    {13, "TARIFA SOBRE REGISTRO COBRADO NA BAIXA"}, {14, "TARIFA SOBRE REAPRESENTAÇÃO AUTOMATICA"},
    {15, "TARIFA SOBRE RATEIO DE CRÉDITO"}, {16, "TARIFA SOBRE INFORMAÇÃO VIA FAX"},
    {17, "TARIFA SOBRE PRORROGAÇÃO DE VENCIMENTO"}, {18, "TARIFA SOBRE ALTERAÇÃO DE ABATIMENTO/DESCONTO"},
    {19, "TARIFA SOBRE ARQUIVO MENSAL"}, {20, "TARIFA EMISSÃO BOLETO EMITIDO PELO BANCO"}};

// Problems with the remittance file itself, such as its sequence, batch or header, rather than
// with one title. It is read only for toRetornoOutrasOcorrencias, the type that
// CodOcorrenciaToTipo gives to codes without a row. It has its own catch-all at 99, after 1 to 19.
constexpr CodigoTexto kTabelaD[] = {
    {1, "REMESSA EM DUPLICIDADE"}, {2, "ERRO NA SEQUÊNCIA DO REGISTRO"}, {3, "CÓDIGO DO BANCO INVÁLIDO"},
    {4, "CEDENTE NÃO CADASTRADO"}, {5, "REGISTRO NÃO É HEADER"}, {6, "ARQUIVO NAO É REMESSA"},
    {7, "SERVIÇO NÃO É COBRANCA"}, {8, "CONTA CORRENTE DIFERENTE DO REGISTRO HEADER"},
    {9, "CÓDIGO DE OCORRÊNCIA INVÁLIDO"}, {10, "ERRO NA SEQUÊNCIA DO LOTE"},
    {11, "NÚMERO DO LOTE DO REGISTRO DETALHES DIFERE DO REGISTRO DE HEADER"}, {12, "FALTA REGISTRO DE TRAILLER DO ARQUIVO"},
    {13, "NÚMERO DO LOTE DO REGISTRO TRAILLER DIFERE DO REGISTRO DE HEADER"}, {14, "ERRO NA QUANTIDADE DE REGISTRO DO LOTE"},
    {15, "NÚMERO DO LOTE DO REGISTRO TRAILLER INVÁLIDO"}, {16, "ERRO NA QUANTIDADE DE LOTES DO ARQUIVO"},
    {17, "CÓDIGO DO SEGMENTO FORA DE ORDEM"}, {18, "CÓDIGO DO REGISTRO FORA DE ORDEM"}, {19, "CÓDIGO DO REGISTRO INVÁLIDO"},
    {99, "OUTROS MOTIVOS"}};

}  // namespace

// Turns a code from the return file into a type. An unlisted code does not fail: 10, for example,
// has no row and comes back as toRetornoOutrasOcorrencias, which in turn selects kTabelaD when the
// reason is described.
TO TRUDaBancoBanestes::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookup: it is read only when tabela::Tipo reports a
  // match.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Finds the code for a type in kRetorno. A type without a row, toRetornoOutrasOcorrencias among
// them, yields "02", which is also the genuine code of toRetornoRegistroConfirmado, so the result
// alone does not show whether a match was found. Going from code to type and back therefore keeps
// listed codes but turns an unlisted one into "02".
std::string TRUDaBancoBanestes::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Gets the text in two steps, from type to code and from code to text, so it inherits the fallback
// of TipoOcorrenciaToCod: a type without a row is described as "02-Entrada Confirmada". A listed
// type such as toRetornoLiquidado passes through code 6 and gives "06-Liquidação".
std::string TRUDaBancoBanestes::TipoOcorrenciaToDescricao(TO v) {
  const char* t = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  // A std::string must not be built from a null pointer, so a missing text becomes an empty string
  // here.
  return t == nullptr ? std::string() : t;
}

// Gives the command code to write for a type, which depends on the layout in use:
// toRemessaConcederDesconto is found at 7 under c240 and at 12 otherwise. Set the layout before
// calling, since the result is not corrected if it changes later.
std::string TRUDaBancoBanestes::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  // Every layout other than c240 is served by the 400 table.
  const bool achou = Layout() == TRUDaLayoutRemessa::c240 ? tabela::Codigo(kRemessa240, v, codigo)
                                                          : tabela::Codigo(kRemessa400, v, codigo);
  // Neither table has a row for 1, so "01" comes only from a failed search. A type missing from
  // the table of the current layout ends here too, without an error.
  return achou ? codigo : "01";
}

// Describes a reason number, whose meaning depends on the occurrence it came with. Reason 3 is an
// invalid segment in kTabelaA, payment at the bank itself in kTabelaB, a fee in kTabelaC and an
// invalid bank code in kTabelaD. The type picks the table first and the number is then looked up
// only there. A type outside the listed cases gives an empty string, whatever the number.
std::string TRUDaBancoBanestes::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // Generic text for a number its table lacks, with the number padded to two digits: 90 gives "90
  // - Outros Motivos" and 0 gives "00 - Outros Motivos". Copy holds the number to two characters,
  // so a longer one is not shown whole.
  const std::string outros = Copy(PadLeft(std::to_string(motivo), 2, '0'), 1, 2) + " - Outros Motivos";
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoDadosRejeitados:
    case TO::toRetornoInstrucaoRejeitada:
    case TO::toRetornoRegistroConfirmado:
    // Confirmed entries share this table with refusals, so a reason sent with a confirmation is
    // described as well.
    case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kTabelaA, motivo); break;
    case TO::toRetornoBaixado:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro: texto = tabela::Texto(kTabelaB, motivo); break;
    case TO::toRetornoDebitoTarifas:
    case TO::toRetornoTarifaOcorrencias: texto = tabela::Texto(kTabelaC, motivo); break;
    // This case returns by itself and skips the generic text: a reason missing from kTabelaD gives
    // an empty string. The braces are needed because the jump to default may not pass over the
    // initialisation of d in the same scope.
    case TO::toRetornoOutrasOcorrencias: {
      const char* d = tabela::Texto(kTabelaD, motivo);
      return d == nullptr ? std::string() : d;
    }
    default: return {};
  }
  // Only the table cases above get this far. A null pointer means the table was searched without a
  // match, and the generic text takes its place.
  return texto == nullptr ? outros : texto;
}

}  // namespace boleto
