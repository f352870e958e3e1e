/*
 * Holds the main window's menu, shortcut buttons and function keys as data and answers lookups
 * over them. Small helpers build the entries, monta() lists the menu in order, and each of the
 * three tables is built once, on first use, and handed out by reference. Entries are tied together
 * by text: a child names its parent, and a button or key names a menu item or carries an entry of
 * its own. NomeDaTela and TelasAbertas go through all three tables, so a screen added to one of
 * them is found without further change.
 */
#include "app/MenuPrincipal.h"

#include <Qt>
#include <set>

namespace principal {
namespace {

using V = Verificacao;
using P = Preset::Modo;

// These two texts are lookup keys for the access check, not captions, so they must keep their
// exact spelling.
constexpr const char* kVis = "Botao Visualizar";
constexpr const char* kFiscal = "TF_SATStatusOperacional";

// A heading has no check, function or screen; its empty screen name keeps it out of TelasAbertas.
ItemMenu menu(const char* nome, const char* pai, const char* caption, bool sep = false) {
  return {nome, pai, caption, Tipo::Menu, V::Nenhuma, "", "", "", sep};
}
// A screen without access check.
ItemMenu tela(const char* nome, const char* pai, const char* caption, const char* tela, bool sep = false,
              std::vector<Preset> presets = {}) {
  // The presets are taken by value and moved into the entry, which then owns them.
  return {nome, pai, caption, Tipo::Tela, V::Nenhuma, "", "", tela, sep, std::move(presets)};
}
// A screen after the access check of `funcao` for `formulario`.
ItemMenu telaV(const char* nome, const char* pai, const char* caption, const char* tela, const char* funcao,
               const char* formulario, bool sep = false, std::vector<Preset> presets = {}) {
  return {nome, pai, caption, Tipo::Tela, V::Normal, funcao, formulario, tela, sep, std::move(presets)};
}
// "Botao Visualizar" of the screen opened.
ItemMenu telaBV(const char* nome, const char* pai, const char* caption, const char* t, bool sep = false,
                std::vector<Preset> presets = {}) {
  // Passes t twice, as the form whose right is checked and as the screen to open. A screen whose
  // right is kept under another form's name needs telaV instead.
  return telaV(nome, pai, caption, t, kVis, t, sep, std::move(presets));
}
// A report under the two-level check: the function stays empty and t serves as both form and
// screen.
ItemMenu relatorio2(const char* nome, const char* pai, const char* caption, const char* t, bool sep = false) {
  return {nome, pai, caption, Tipo::Tela, V::DoisNiveis, "", t, t, sep};
}
// A routine of the window; `v` Normal asks the check before the routine runs.
ItemMenu acao(const char* nome, const char* pai, const char* caption, V v = V::Nenhuma, const char* funcao = "",
              const char* formulario = "", const char* t = "", bool sep = false) {
  // Naming a screen in t does not turn the routine into a plain screen entry; it lets NomeDaTela
  // and TelasAbertas know which screen the routine leads to.
  return {nome, pai, caption, Tipo::Acao, v, funcao, formulario, t, sep};
}
// The fiscal routines differ by function text but share one form name for their rights, kFiscal,
// even though the routine itself names no screen.
ItemMenu fiscal(const char* nome, const char* pai, const char* caption, const char* funcao, bool sep = false) {
  return acao(nome, pai, caption, V::Normal, funcao, kFiscal, "", sep);
}
// One screen serves the cancelled lists of every document type here. The first preset sets its
// caption and the second passes the type, as in "pDF=NFC-E"; the right is looked up under kFiscal,
// not under TF_NFeCancelada.
ItemMenu canceladas(const char* nome, const char* pai, const char* caption, const char* funcao,
                    const char* titulo, const char* pDF) {
  return telaV(nome, pai, caption, "TF_NFeCancelada", funcao, kFiscal, false,
               {{P::Caption, "", titulo}, {P::Propriedade, "", pDF}});
}
// Several purchase entries open the same report screen, and the heading written to Label4 tells
// them apart. It is placed first and the entry's own presets follow in the order given.
std::vector<Preset> compra(const char* titulo, std::vector<Preset> mais = {}) {
  std::vector<Preset> p{{P::Texto, "Label4", titulo}};
  p.insert(p.end(), mais.begin(), mais.end());
  return p;
}
// With a null pwOper the list has two presets, the " ADM" caption suffix and Operacao=ADM; a value
// adds a third that names the operation.
std::vector<Preset> tefAdm(const char* pwOper = nullptr) {
  std::vector<Preset> p{{P::SufixoCaption, "", " ADM"}, {P::Propriedade, "", "Operacao=ADM"}};
  if (pwOper) p.push_back({P::Propriedade, "", pwOper});
  return p;
}

// Lists the whole menu, with each parent added ahead of its children. Names have to be unique:
// ItemPorNome returns the first match, so a second entry of the same name could not be reached by
// a button, a key or a child.
std::vector<ItemMenu> monta() {
  std::vector<ItemMenu> m;
  auto add = [&](ItemMenu i) { m.push_back(std::move(i)); };

  // An empty parent makes a top-level heading.
  add(menu("Cadastro1", "", "Cadastro"));
  add(telaBV("Clientes1", "Cadastro1", "&Cliente", "TF_Cli"));
  add(tela("Grupo1", "Cadastro1", "&Grupo", "TF_Grupo"));
  add(tela("Marca1", "Cadastro1", "Marca", "TF_Marca"));
  add(telaBV("Produtos1", "Cadastro1", "&Produto", "TF_Prod"));
  add(telaBV("Mecanico1", "Cadastro1", "&Mecanico", "TF_Mec"));
  add(telaBV("Vendedor1", "Cadastro1", "&Vendedor", "TF_Vend"));
  add(telaBV("Fornecedor1", "Cadastro1", "&Fornecedor", "TF_Forn"));
  add(telaBV("Funcionario1", "Cadastro1", "Funcionario", "TF_Func"));
  add(tela("ContaBancaria1", "Cadastro1", "Conta Bancaria", "TF_ConvenioBancario"));
  add(tela("ranspostadora1", "Cadastro1", "Transpostadora", "TF_Transp"));
  add(tela("ICMSEstados1", "Cadastro1", "ICMS - Estaduais", "TF_Estado"));
  add(telaBV("FaixadeControle1", "Cadastro1", "Faixa de Controle", "TF_FaixaControle"));
  add(telaBV("ipodePagamento1", "Cadastro1", "&Tipo de Pagamento", "TF_TipoPagamento"));
  add(telaBV("NaturezadeOperao1", "Cadastro1", "Natureza de Operação", "TF_NaturezaOperacao"));
  // Written out in full because no helper builds a Tipo::Fecha entry. Sair2 at the end of the list
  // has the other type, Tipo::Encerra.
  add({"Sair1", "Cadastro1", "Sair", Tipo::Fecha, V::Nenhuma, "", "", "", true});

  add(menu("Vendas1", "", "Vendas"));
  add(telaBV("LanamentoVendas1", "Vendas1", "&Lançamento Vendas", "TF_Venda"));
  add(tela("NotadeVenda1", "Vendas1", "&Nota de Venda", "TF_ListVenda"));
  add(menu("VendasPorVendedor", "Vendas1", "Vendas por &Vendedor"));
  // The right checked is one of TF_Vend, the salesperson form, while the screen opened is the
  // report.
  add(telaV("VendasPorVendedorTodos", "VendasPorVendedor", "Todos Vendedores", "TF_RVendaVendTodosPeriodo",
            "Funcao Visualizar todos Cadastros", "TF_Vend"));
  add(tela("VendasPorVendedorProduto", "VendasPorVendedor", "por Produto", "TF_RVendaVendProdutoPeriodo"));
  add(tela("VendasPorVendedorCliente", "VendasPorVendedor", "por Cliente", "TF_RVendaVendClientePeriodo"));
  add(tela("VendasPorVendedorGrupo", "VendasPorVendedor", "por Grupo", "TF_RVendaVendGrupoPeriodo"));
  add(tela("VendasPorVendedorMarca", "VendasPorVendedor", "por Marca", "TF_RVendaVendMarcaPeriodo"));
  // A heading inside a heading: its two children lie three levels below Vendas, and caminho shows
  // all of them in the path.
  add(menu("VendasPorVendedorQtd", "VendasPorVendedor", "por Quantidade"));
  add(tela("VendasPorVendedorPorQtdPorCliente", "VendasPorVendedorQtd", "por Cliente", "TF_RVendaVendQtdPeriodo"));
  add(tela("VendasPorVendedorPorQtdPorGrupo", "VendasPorVendedorQtd", "por Grupo", "TF_RVendaVendQtdGrupoPeriodo"));
  // Unlike the reports listed just above, this one and the next go through the two-level check.
  add(relatorio2("VendasPorVendedorMaoObra", "VendasPorVendedor", "por Mão de Obra", "TF_RVendaVendMaoObraPeriodo"));
  add(relatorio2("VendasPorVendedorGarantiaTotal", "VendasPorVendedor", "por Garantia Total",
                 "TF_RVendaVendGarantiaTotalPeriodo"));
  add(menu("VendasporMecanico1", "Vendas1", "Vendas por &Mecanico"));
  add(tela("VendasPorMecanicoProduto", "VendasporMecanico1", "por Produto", "TF_RVendaMecProdutoPeriodo"));
  add(tela("VendasPorMecanicoCliente", "VendasporMecanico1", "por Cliente", "TF_RVendaMecClientePeriodo"));
  add(tela("VendasPorMecanicoGrupo", "VendasporMecanico1", "por Grupo", "TF_RVendaMecGrupoPeriodo"));
  add(menu("VendasPorMecanicoQuantidade", "VendasporMecanico1", "por Quantidade"));
  add(tela("VendasPorMecanicoPorQuantidadePorCliente", "VendasPorMecanicoQuantidade", "por Cliente",
           "TF_RVendaMecQtdPeriodo"));
  add(tela("VendasPorMecanicoPorQuantidadePorGrupo", "VendasPorMecanicoQuantidade", "por Grupo",
           "TF_RVendaMecQtdGrupoPeriodo"));
  add(tela("porHoraTrabalhada1", "VendasporMecanico1", "por Hora Trabalho", "TF_RVendaMecHoraTrabalhoPeriodo"));
  add(menu("VendasporProduto1", "Vendas1", "Vendas por &Produto"));
  add(tela("VendasPorProdutoTodos", "VendasporProduto1", "Todos os Produtos", "TF_RVendaProdTodosPeriodo"));
  add(tela("VendasPorProdutoCliente", "VendasporProduto1", "por Cliente", "TF_RVendaProdClientePeriodo"));
  add(menu("Vendasporcliente1", "Vendas1", "Vendas por &Cliente"));
  add(tela("VendasPorClienteVeiculo", "Vendasporcliente1", "por Veiculo", "TF_RVendaCliVeiculoPeriodo"));
  add(tela("VendasPorClienteProduto", "Vendasporcliente1", "por Produto", "TF_RVendaCliProdutoPeriodo"));
  add(menu("VendasporGrupo1", "Vendas1", "Vendas por &Grupo"));
  add(tela("VendasPorGrupoTodos", "VendasporGrupo1", "Todos os Grupos", "TF_RVendaGrupoTodosPeriodo"));
  add(tela("VendasPorGrupoProduto", "VendasporGrupo1", "por Produto", "TF_RVendaGrupoProdutoPeriodo"));
  add(menu("VendasporPlaca1", "Vendas1", "Vendas por Pl&aca"));
  add(tela("VendasPorPlacaProduto", "VendasporPlaca1", "por Produto", "TF_RVendaPlacaProdutoPeriodo"));
  add(menu("VendasporTipo2", "Vendas1", "Vendas por &Tipo"));
  add(tela("VendasPorTipoTodos", "VendasporTipo2", "Todos os Tipos", "TF_RVendaTipoTodosPeriodo"));
  add(tela("VendasPorTipoCliente", "VendasporTipo2", "por Cliente", "TF_RVendaTipoClientePeriodo"));
  add(menu("VendasOutros1", "Vendas1", "Vendas Outros"));
  add(tela("VendasPorDetalheTodos", "VendasOutros1", "Vendas Detalhe", "TF_RVendaDetalheTodosPeriodo"));
  add(tela("VendasRotaOficinas1", "VendasOutros1", "Vendas Rota das Oficinas", "TF_RVendaRotaOficinaTodosPeriodo"));
  add(tela("VendasSucara1", "Vendas1", "Vendas Sucata", "TF_RVendaSucataTodosPeriodo"));
  add(tela("VendasPorDiaTodos", "Vendas1", "Vendas do &Dia", "TF_RVendaDiaTodosPeriodo"));

  add(menu("Oramento1", "", "Orçamento"));
  add(telaBV("CadastrodeOramento1", "Oramento1", "Lancamento Orçamento", "TF_Orc"));
  add(tela("NotadeOramento1", "Oramento1", "Nota de Orçamento", "TF_ListOrc"));
  add(tela("ImprimiRelaodeOramento1", "Oramento1", "Orçamentos do Dia", "TF_OrcamDia", true));

  add(menu("Compras1", "", "Compras"));
  add(telaBV("LanamentoCompras1", "Compras1", "&Lançamento Compras", "TF_Compra"));
  add(tela("NotadeCompra1", "Compras1", "Nota de Compra", "TF_ListCompra"));
  add(menu("Compras2", "Compras1", "Compras por Fornecedor"));
  // This entry and the next open the same screen with DBFornecedor visible. Their presets differ
  // in the Label4 text alone, so that text is what separates the standard report from the detailed
  // one.
  add(tela("ListagemdaRelaodasCompras1", "Compras2", "Padrão", "TF_RCompraFornecedor", false,
           compra("Compras por Fornecedor Padrão", {{P::Visivel, "DBFornecedor"}})));
  add(tela("Detalhada1", "Compras2", "Detalhe", "TF_RCompraFornecedor", false,
           compra("Compras por Fornecedor Detalhe", {{P::Visivel, "DBFornecedor"}})));
  add(menu("ComprasporComprador1", "Compras1", "Compras por Comprador"));
  add(tela("Padro10", "ComprasporComprador1", "Padrão", "TF_RCompraComprador", false,
           compra("Compras por Comprador Padrão")));
  add(menu("Comprasporproduto1", "Compras1", "Compras por Produto"));
  // For all products the selector DBProduto and Label2 are hidden together; the detailed entry
  // shows both. Each entry states the visibility it wants instead of relying on how the screen
  // starts.
  add(tela("Todos", "Comprasporproduto1", "Todos", "TF_RCompraProduto", false,
           compra("Compras por Produto Todos", {{P::Oculto, "DBProduto"}, {P::Oculto, "Label2"}})));
  add(tela("Detalhe8", "Comprasporproduto1", "Detalhe", "TF_RCompraProduto", false,
           compra("Compras por Produto Detalhe", {{P::Visivel, "DBProduto"}, {P::Visivel, "Label2"}})));
  add(menu("ComprasporGrupo1", "Compras1", "Compras por Grupo"));
  add(tela("Padro5", "ComprasporGrupo1", "Aninhado", "TF_RCompraGrupo", false,
           compra("Compras por Grupo Aninhado", {{P::Oculto, "DBGrupo"}, {P::Oculto, "Label2"}})));
  add(tela("Detalhe7", "ComprasporGrupo1", "Detalhe", "TF_RCompraGrupo", false,
           compra("Compras por Grupo Detalhe", {{P::Visivel, "DBGrupo"}, {P::Visivel, "Label2"}})));
  add(tela("Comparativo1", "Compras1", "Comparativo", "TF_RCompraGrupo", false,
           compra("Compras por Grupo Comparativo", {{P::Oculto, "DBGrupo"}, {P::Texto, "Label2", "Todos os Grupos:"}})));
  add(tela("ComprasdoDia1", "Compras1", "Compras do Dia", "TF_RCompraDia"));

  add(menu("Complementar2", "", "Complementar"));
  add(telaBV("LancamentoComplementar1", "Complementar2", "Lancamento Complementar", "TF_Complementar"));
  add(tela("NotaComplementar1", "Complementar2", "Nota Complementar", "TF_ListCompl"));
  // Keeps its place in the menu but is of the disabled type and names no screen.
  add({"ComplementardoDia1", "Complementar2", "Complementar do Dia", Tipo::Desativado, V::Nenhuma, "", "", "", true});

  add(menu("Ponto1", "", "Ponto"));
  add(telaBV("AdministraodePonto1", "Ponto1", "Administração de Ponto", "TF_Ponto"));
  add(telaBV("FechamentodeJornada1", "Ponto1", "Fechamento de Jornada", "TF_PontoFechamentoJornada"));
  add(telaBV("EspelhodePonto1", "Ponto1", "Espelho de Ponto", "TF_PontoEspelho"));
  // Marked V::Propria, so it does not use the Normal check asked before a routine runs. The
  // routine may choose a second screen, TF_PontoMarcacaoBio, which TelasAbertas adds by hand. F12
  // refers to this entry by name.
  add(acao("MarcaodePonto1", "Ponto1", "Marcação de Ponto", V::Propria, "Visualizar", "", "TF_PontoMarcacao", true));

  add(menu("Vale1", "", "Vale"));
  add(telaBV("LancamentoVale", "Vale1", "Lançamento de Vale", "TF_ValeR"));

  add(menu("Fiscal1", "", "Fiscal"));
  add(tela("ExportarDocumentosFiscais1", "Fiscal1", "Exportar Documentos Fiscais", "TF_DFeExportar"));
  add(menu("NFEletronica2", "Fiscal1", "Nota Fiscal Eletronica (NF-e Danfe)"));
  add(menu("Manifestao1", "NFEletronica2", "Manifestação"));
  // Checks the right "Botao Manifestar" instead of the usual kVis, so telaBV would not fit here.
  add(telaV("Manifestarpelachave1", "Manifestao1", "Manifestar pela chave", "TF_NFeManifestar",
            "Botao Manifestar", "TF_NFeManifestar"));
  add(menu("Cancelar2", "NFEletronica2", "Cancelamento"));
  add(canceladas("Consultarcanceladas1", "Cancelar2", "Consultar canceladas", "NF-e Consultar Canceladas",
                 "NF-e Canceladas", "pDF=NF-E"));
  add(fiscal("CancelarcomarquivoXML2", "Cancelar2", "Cancelar com arquivo XML", "NF-e Cancelar com arquivo XML"));
  add(fiscal("VisualizararquivoXML1", "NFEletronica2", "Abrir arquivo XML", "NF-e Abrir arquivo XML"));
  // InutilizarNumeracaoClick asks the user to confirm but checks no access right, so it depends on
  // the check declared here. The NFC-e entry further down has a right of its own.
  add(fiscal("InutilizarNumerao1", "NFEletronica2", "Inutilizar Numeração", "NF-e Inutilizar Numeracao"));
  // Needs neither a right nor a screen, so the defaults of acao are enough.
  add(acao("Linksuteis2", "NFEletronica2", "Consultar no site nacional"));
  add(menu("NFCEletronica1", "Fiscal1", "Nota Fiscal de Consumidor Eletronica (NFC-e)"));
  add(menu("Cancelar3", "NFCEletronica1", "Cancelamento"));
  add(canceladas("Consultarcanceladas2", "Cancelar3", "Consultar canceladas", "NFC-e Consultar Canceladas",
                 "NFC-e Canceladas", "pDF=NFC-E"));
  add(fiscal("AbrirarquivoXML1", "NFCEletronica1", "Abrir arquivo XML", "NFC-e Abrir arquivo XML"));
  add(fiscal("InutilizarNumerao2", "NFCEletronica1", "Inutilizar Numeração", "NFC-e Inutilizar Numeracao"));
  add(menu("CFEletronico1", "Fiscal1", "Cupom Fiscal Eletronico (SAT CF-e)"));
  add(menu("Cancelar1", "CFEletronico1", "Cancelamento"));
  add(canceladas("Consultarcancelados1", "Cancelar1", "Consultar cancelados", "CF-e Consultar Cancelados",
                 "CF-e Cancelados", "pDF=CF-E"));
  add(acao("Consultarnositeestadual1", "CFEletronico1", "Consultar no site estadual"));
  // Here kFiscal is also the screen that opens; for the other fiscal entries it is just the name
  // their rights are kept under.
  add(telaV("ConsultarstatusoperacionaldoSAT1", "CFEletronico1", "Consultar status operacional do SAT",
            "TF_SATStatusOperacional", "CF-e Consultar Status Operacional", kFiscal));
  add(menu("NFSEletronica1", "Fiscal1", "Nota Fiscal de Serviços Eletronica (NFS-e)"));
  add(menu("Cancelamento1", "NFSEletronica1", "Cancelamento"));
  add(fiscal("CancelarpeloProtocolo1", "Cancelamento1", "Cancelar pelo Protocolo", "NFS-e Cancelar pelo Protocolo"));
  add(fiscal("VisualizararquivoXML2", "NFSEletronica1", "Abrir arquivo XML", "NFS-e Abrir arquivo XML"));
  // The caption says "Consultar" and the right says "Abrir". The two texts are independent: a
  // caption can be reworded, while the right must go on matching its key.
  add(fiscal("ConsultarNFSeporRps", "NFSEletronica1", "Consultar pelo RPS", "NFS-e Abrir pelo RPS", true));
  add(fiscal("ConsultarLoteRps", "NFSEletronica1", "Consultar pelo Protocolo", "NFS-e Abrir pelo Protocolo"));
  add(fiscal("ConsultarNFSeporNumero", "NFSEletronica1", "Consultar pelo Numero", "NFS-e Abrir pelo Numero"));
  add(menu("ManifestoDocumentoFiscalEletronicoMDFe1", "Fiscal1", "Manifesto de Documento Fiscal Eletronico (MDF-e)"));
  add(menu("Cancelamento2", "ManifestoDocumentoFiscalEletronicoMDFe1", "Cancelamento"));
  add(canceladas("Consultarcancelados2", "Cancelamento2", "Consultar cancelados", "MDF-e Consultar Cancelados",
                 "MDF-e Cancelados", "pDF=MDF-E"));
  add(acao("Consultarnositenacional2", "ManifestoDocumentoFiscalEletronicoMDFe1", "Consultar no site nacional"));
  add(telaBV("RelatorioFIscal1", "Fiscal1", "Relatorio de Movimentação Fiscal", "TF_MovFiscal1", true));

  add(menu("Caixa1", "", "Caixa"));
  // Opening and closing the till are routines with V::Propria, and both still name their form and
  // screen, so NomeDaTela can place those screens in the menu.
  add(acao("AberturadoCaixa1", "Caixa1", "Abertura do Caixa", V::Propria, kVis, "TF_CaixaAbertura", "TF_CaixaAbertura"));
  add(acao("FechamentoDoCaixa", "Caixa1", "Fechamento do Caixa", V::Propria, kVis, "TF_CaixaFechamento",
           "TF_CaixaFechamento"));
  add(telaBV("LanamentodeContas1", "Caixa1", "Lançamento de Caixa", "TF_Caixa", true));
  add(telaBV("CadastrodeContas1", "Caixa1", "Cadastro de Conta", "TF_CaixaConta", true));
  // Uses a right of TF_Caixa, the till entry screen, to open TF_Balancete.
  add(telaV("Balancete1", "Caixa1", "Balancete", "TF_Balancete", "Menu Imprimir Balancete Caixa", "TF_Caixa", true));

  add(menu("Contas1", "", "Contas"));
  add(telaBV("Pagar1", "Contas1", "Lançamento de Contas a Pagar", "TF_ContaP"));
  add(telaBV("Receber1", "Contas1", "Lançamento de Contas a Receber", "TF_ContaR"));

  add(menu("Cheques1", "", "Cheques"));
  add(tela("LancamentodeChequesEmitidos1", "Cheques1", "Lancamento de Cheques Emitidos", "TF_Cheque1"));
  add(tela("LancamentodeCheques1", "Cheques1", "Lancamento de Cheques Recebidos", "TF_Cheque"));

  add(menu("Carto1", "", "TEF"));
  add(menu("EFoperaoadministrativa1", "Carto1", "TEF Operações Administrativas"));
  // The four administrative entries open TF_TEF with separate rights. This one sends Operacao=ADM
  // without a PwOper; the three reports below add theirs through tefAdm.
  add(telaV("odasasOperaes1", "EFoperaoadministrativa1", "Todas as operações", "TF_TEF", "Funcao Administrativa",
            "TF_TEF", false, tefAdm()));
  add(telaV("Relatorioresumido1", "EFoperaoadministrativa1", "Relatorio resumido", "TF_TEF",
            "Funcao Relatorio Resumido", "TF_TEF", true, tefAdm("PwOper=PWOPER_RPTSUMMARY")));
  add(telaV("Relatoriodetalhado1", "EFoperaoadministrativa1", "Relatorio detalhado", "TF_TEF",
            "Funcao Relatorio Detalhado", "TF_TEF", false, tefAdm("PwOper=PWOPER_RPTDETAIL")));
  add(telaV("Relatoriosintetico1", "EFoperaoadministrativa1", "Relatorio sintetico", "TF_TEF",
            "Funcao Relatorio Sintetico", "TF_TEF", false, tefAdm("PwOper=PWOPER_RPTTRUNC")));
  add(telaBV("LancamentodeCartoRecebido1", "Carto1", "Lancamento de Cartão Recebido", "TF_CartaoR", true));

  add(menu("Boletos1", "", "Boletos"));
  // Opens the same screen under the same right as Receber1. Since Receber1 comes earlier,
  // NomeDaTela names TF_ContaR by the Contas path, not by Boletos.
  add(telaBV("GerarBoleto1", "Boletos1", "Lancamento de  Boleto", "TF_ContaR"));
  add(telaBV("CadastrodeConvenioBancario1", "Boletos1", "Cadastro de Convenio Bancario", "TF_ConvenioBancario", true));

  add(menu("Consultas1", "", "Listagens"));
  add(menu("Produto1", "Consultas1", "&Produto"));
  add(telaV("Consulta1", "Produto1", "Consulta (F2)", "TF_ConProduto", "Visualizar", "TF_ConProduto"));
  // This entry and the next open the product screen and differ by the ItemIndex set on RGEstoque,
  // 2 for low stock and 1 for high. They depend on the order of that control's options.
  add(telaBV("EstoqueBaixo1", "Consultas1", "Estoque Baixo", "TF_Prod", false,
             {{P::Propriedade, "RGEstoque", "ItemIndex=2"}}));
  add(telaBV("EstoqueAlto1", "Consultas1", "Estoque   Alto", "TF_Prod", false,
             {{P::Propriedade, "RGEstoque", "ItemIndex=1"}}));
  add(relatorio2("ListagemEstoqueTodos", "Consultas1", "Listagem do Estoque", "TF_REstoqueTodosSelecao", true));
  add(relatorio2("CustoTotalEstoqueTodos", "Consultas1", "Custo Total do Estoque", "TF_RCustoEstoqueTodosSelecao"));
  add(relatorio2("MovEstoqueTodos", "Consultas1", "Movimentação do Estoque", "TF_RMovEstoqueTodosPeriodo"));
  add(relatorio2("MovDinheiroTodos", "Consultas1", "Movimentação de Dinheiro", "TF_RMovDinheiroTodosPeriodo"));

  add(menu("Pedidos1", "", "Pedidos"));
  add(telaBV("PedidodeCompra1", "Pedidos1", "Lancamento de Pedidos", "TF_Ped"));

  add(menu("Filial2", "", "Filial"));
  add(tela("CadastrodeFilial1", "Filial2", "Cadastro de Filial", "TF_Filial"));
  // A routine and not a plain screen, with the Normal check asked first. F10 points at it by name.
  add(acao("Produto2", "Filial2", "Produto", V::Normal, "Visualizar", "TF_ConProdutoFilialTodos",
           "TF_ConProdutoFilialTodos", true));
  add(acao("ContasaPagar1", "Filial2", "Contas a Pagar", V::Nenhuma, "", "", "TF_ContaPFilialTodos"));

  add(menu("Configurao1", "", "Utilitarios"));
  add(menu("FazerBackup1", "Configurao1", "Backup"));
  add(tela("FazerBackup2", "FazerBackup1", "Fazer Backup", "TF_BackupFazer"));
  add(tela("RestaurarBackup1", "FazerBackup1", "Restaurar Backup", "TF_BackupRestaurar"));
  add(tela("Reparar1", "Configurao1", "Reparar", "TF_Reparar", true));
  // The separator is the last parameter of acao, so the empty texts before it have to be spelled
  // out to reach it.
  add(acao("Atualizar1", "Configurao1", "Atualizar", V::Nenhuma, "", "", "", true));
  add(acao("ConsultarCEP1", "Configurao1", "Consultar Cep", V::Nenhuma, "", "", "TF_ConsultaCEP", true));
  // Ticks CkNaoFecha and also disables it, so the user sees the option set but cannot clear it
  // from this entry.
  add(tela("ConsultarCpf1", "Configurao1", "Consultar CPF", "TF_ConsultaCPF", true,
           {{P::Marcado, "CkNaoFecha"}, {P::Desabilitado, "CkNaoFecha"}}));
  add(acao("ConsultarCNPJ1", "Configurao1", "Consultar CNPJ", V::Nenhuma, "", "", "", true));
  // Shows BotaoSair on TF_Inicio by a preset, so this entry states its need instead of counting on
  // the screen's own default.
  add(tela("SobreoSistema1", "Configurao1", "Sobre o Sistema", "TF_Inicio", true, {{P::Visivel, "BotaoSair"}}));
  add(menu("MenuComprarCertificado", "Configurao1", "Certificado Digital", true));
  add(acao("ComprarCertificado1", "MenuComprarCertificado", "Comprar Certificado"));
  add(acao("ReagendarVideoconferncia1", "MenuComprarCertificado", "Reagendar Videoconferência"));
  add(menu("AcessarRemotamente1", "Configurao1", "Acessar Remotamente"));
  // The remote access routines keep their rights under TF_SenhaMySQL, one function text for each
  // step.
  add(acao("LIberarPorta", "AcessarRemotamente1", "1º Passo: Liberar a porta 3306 no firewall do windows", V::Normal,
           "Menu Permite Host Coringa MySQL", "TF_SenhaMySQL"));
  add(acao("AbrirEncaminhamentoDaPorta", "AcessarRemotamente1",
           "2º Passo: Abrir o encaminhamento da porta 3306 dentro do seu roteador", V::Normal,
           "Menu Permite Trocar Senha do MySQL", "TF_SenhaMySQL"));
  // The third step is a heading, because it offers two variants, each with its own right.
  add(menu("SalvarNoPendrive", "AcessarRemotamente1",
           "3º Passo: Salvar no pendrive o Vorlen e demais arquivos necessarios"));
  // The right's text ends in "Loc"; it is a key and has to stay as it is spelled.
  add(acao("SalvarParaAcessarRedeLocal", "SalvarNoPendrive", "Salvar para acessar pela rede local dentro da empresa",
           V::Normal, "Menu Permite Salvar Vorlen Rede Loc", "TF_SenhaMySQL"));
  add(acao("SalvarParaAcessarRemotamente", "SalvarNoPendrive", "Salvar para acessar remotamente de fora da empresa",
           V::Normal, "Menu Permite Salvar Vorlen Remoto", "TF_SenhaMySQL"));
  add(tela("ControledeRecibos1", "Configurao1", "Emissão de Recibos", "TF_Recibo", true));
  add(menu("CentraldeConfiguro1", "Configurao1", "Configuração Gerais", true));
  // Opens TFormPrincipal under a TF_TEF right: screen and form differ, so both are given.
  add(telaV("ConfiguraoFiscal2", "CentraldeConfiguro1", "Configuração TEF", "TFormPrincipal", "Funcao Configuracao",
            "TF_TEF"));
  add(telaBV("ConfiguraoFiscal1", "CentraldeConfiguro1", "Configuração Fiscal", "TF_ConfiguracaoFiscal"));
  // Shares the right of the fiscal configuration form, so whoever may view that one may open this
  // one too.
  add(telaV("ResponsavelTecnico1", "CentraldeConfiguro1", "Responsável Técnico dos Documentos Fiscais",
            "TF_ResponsavelTecnico", kVis, "TF_ConfiguracaoFiscal"));
  add(telaBV("CentraldeConfigurao1", "CentraldeConfiguro1", "Central de Configuração", "TF_Configuracao"));
  add(menu("Geral3", "Configurao1", "Dados da sua Empresa", true));
  add(telaBV("Novo1", "Geral3", "Novo", "TF_DadosEmpresa"));
  // The old and the new company screens answer to the same right, kept under TF_DadosEmpresa.
  add(telaV("Antigo1", "Geral3", "Antigo", "TF_Geral", kVis, "TF_DadosEmpresa"));
  add(menu("AdministraodoSistema1", "Configurao1", "Administração do Sistema", true));
  // Function and form are empty here, so this table says nothing about which right the routine
  // asks for.
  add(acao("ControledeAcesso1", "AdministraodoSistema1", "Cadastro de Papeis", V::Propria, "", "", "TF_Papel"));
  add(telaBV("CadastrodeUsuarios1", "AdministraodoSistema1", "Cadastro de Usuarios", "TF_Usuario"));

  // The fields left out take the defaults of ItemMenu. TelasAbertas dereferences tela, so that
  // default has to be a real, if empty, string and not null.
  add({"Sair2", "", "Sair", Tipo::Encerra});
  return m;
}

}  // namespace

// Built on the first call and kept until the program ends, so the references and the pointers from
// ItemPorNome stay valid; the table is const and cannot grow underneath them.
const std::vector<ItemMenu>& ItensMenu() {
  static const std::vector<ItemMenu> itens = monta();
  return itens;
}

// The fourth text names the menu item a button stands for. Where it is empty the button brings its
// own entry, as SpeedButton8 does for TF_FrenteCaixa. Renaming an item in monta() means changing
// it here and in TeclasFuncao as well, since the compiler cannot see the link.
const std::vector<BotaoAtalho>& BotoesAtalho() {
  static const std::vector<BotaoAtalho> b = {
      {"SpeedButton1", "Cliente", "Cadastro de Clientes", "Clientes1"},
      {"SpeedButton3", "Fornecedor", "Cadastro de Fornecedores", "Fornecedor1"},
      {"SpeedButton4", "Venda", "Lançamento de Vendas", "LanamentoVendas1"},
      {"SpeedButton5", "Compra", "Lançamento de Compras", "LanamentoCompras1"},
      {"SpeedButton7", "Contas a Pagar", "Lançamento de Contas a Pagar", "Pagar1"},
      {"SpeedButton6", "Contas a Receber", "Lançamento de Contas a Receber", "Receber1"},
      {"SpeedButton8", "Frente de Caixa", "Lançamento de Vendas Balcão", "",
       telaBV("SpeedButton8", "", "Frente de Caixa", "TF_FrenteCaixa")},
      {"SpeedButton2", "Estoque", "Cadastro de Produtos", "Produtos1"},
      {"SpeedButton11", "Orçamento", "Lançamento de Orçamento", "CadastrodeOramento1"},
      {"SpeedButton12", "Convenio Bancario", "Cadastro de Convenio Bancario", "ContaBancaria1"},
      {"SpeedButton14", "Ordem de Serviço", "Lançamento de Ordem de Serviço", "",
       tela("SpeedButton14", "", "Ordem de Serviço", "TF_OrdemServico")},
      {"SpeedButton13", "Pedido de Compra", "Lançamento de Pedido de Compras", "PedidodeCompra1"},
      {"SpeedButton9", "Complementar", "Lançamento de Nota Complementar", "LancamentoComplementar1"},
      {"SpeedButton15", "Cartão a Receber", "Lançamento de Cartão a Receber", "LancamentodeCartoRecebido1"},
      {"SpeedButton16", "Prospecto", "Cadastro de Prospecto", "",
       telaBV("SpeedButton16", "", "Prospecto", "TF_Prospecto")},
      {"SpeedButton17", "Contrato", "Cadastro de Prospecto", "", telaBV("SpeedButton17", "", "Contrato", "TF_Contrato")},
  };
  return b;
}

// Follows the same scheme as the buttons: a menu item's name, or an empty text and an entry of its
// own. F2 thus leads to Consulta1 and on to TF_ConProduto, while F9 opens TF_Cotacao, which no
// menu item offers. F11 has no entry.
const std::vector<TeclaFuncao>& TeclasFuncao() {
  static const std::vector<TeclaFuncao> t = {
      {Qt::Key_Escape, "", acao("NovoLogin", "", "Esc", V::Nenhuma, "", "", "TF_Login")},
      {Qt::Key_F1, "", tela("TeclaF1", "", "F1", "TF_ConCliente")},
      {Qt::Key_F2, "Consulta1"},
      {Qt::Key_F3, "Produtos1"},
      {Qt::Key_F4, "Clientes1"},
      {Qt::Key_F5, "LanamentoVendas1"},
      {Qt::Key_F6, "CadastrodeOramento1"},
      {Qt::Key_F7, "", acao("ProdutoNuvem", "", "F7", V::Propria, kVis, "TF_ProdNuvem", "TF_ProdNuvem")},
      {Qt::Key_F8, "", telaBV("TeclaF8", "", "F8", "TF_FrenteCaixa")},
      {Qt::Key_F9, "", telaBV("TeclaF9", "", "F9", "TF_Cotacao")},
      {Qt::Key_F12, "MarcaodePonto1"},
      {Qt::Key_F10, "Produto2"},
  };
  return t;
}

// Returns null for an unknown name and for an empty one, because no item has an empty name;
// caminho uses that to stop at the top level.
const ItemMenu* ItemPorNome(const std::string& nome) {
  for (const ItemMenu& i : ItensMenu())
    if (nome == i.nome) return &i;
  return nullptr;
}

namespace {
// Drops each '&', the mark of a keyboard shortcut in a caption: "Vendas por Pl&aca" becomes
// "Vendas por Placa".
std::string semAtalho(const char* caption) {
  std::string t;
  for (const char* c = caption; *c; ++c)
    if (*c != '&') t += *c;
  return t;
}
std::string caminho(const ItemMenu& i) {
  std::string t = semAtalho(i.caption);
  // Climbs by parent name and puts each caption in front. VendasPorVendedorPorQtdPorCliente starts
  // as "por Cliente" and ends as "Vendas > Vendas por Vendedor > por Quantidade > por Cliente". A
  // misspelt parent would cut the path short, and a loop of parents would never end.
  for (const ItemMenu* p = ItemPorNome(i.pai); p; p = ItemPorNome(p->pai)) t = semAtalho(p->caption) + " > " + t;
  return t;
}
}  // namespace

// The first match wins, in the order menu, buttons, keys. TF_Prod gives "Cadastro > Produto",
// TF_FrenteCaixa gives the button's "Frente de Caixa" although F8 opens it too, TF_Cotacao gives
// "Tecla F9", and an unknown class gives "esta tela". An empty class would match the first
// heading, which has no screen, and return "Cadastro".
std::string NomeDaTela(const std::string& classe) {
  for (const ItemMenu& i : ItensMenu())
    if (classe == i.tela) return caminho(i);
  for (const BotaoAtalho& b : BotoesAtalho())
    if (classe == b.proprio.tela) return semAtalho(b.proprio.caption);
  for (const TeclaFuncao& t : TeclasFuncao())
    if (classe == t.proprio.tela) return "Tecla " + semAtalho(t.proprio.caption);
  return "esta tela";
}

std::vector<std::string> TelasAbertas() {
  // Many screens are opened from several places; the set keeps one of each and leaves them in
  // alphabetical order.
  std::set<std::string> s;
  auto junta = [&](const ItemMenu& i) {
    // Headings, and routines or buttons that name no screen of their own, have an empty text here
    // and are skipped.
    if (*i.tela) s.insert(i.tela);
  };
  for (const ItemMenu& i : ItensMenu()) junta(i);
  for (const BotaoAtalho& b : BotoesAtalho()) junta(b.proprio);
  for (const TeclaFuncao& t : TeclasFuncao()) junta(t.proprio);
  // Screens chosen by the routines beside the one their item names.
  for (const char* extra : {"TF_PontoMarcacaoBio", "TF_LoginBio", "TF_CaixaAbertura"}) s.insert(extra);
  // TF_CaixaAbertura is already in the set through its menu item; adding it again changes nothing.
  return {s.begin(), s.end()};
}

}  // namespace principal
