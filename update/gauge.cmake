target_sources(manutencao_update PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gauge_pizza.cpp)
